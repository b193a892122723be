// Reading the option positions of a document type's option columns.
#include "doctypes/TextoOpcoes.h"

#include "shell/KV2004RotinasBase.h"

namespace doctypes {

TextoOpcoes::TextoOpcoes(const QString& coluna) : texto_(KV2004RotinasBase::SemBrancos(coluna)) {}

short TextoOpcoes::Valor(int posicao) const {
    if (posicao < 1 || posicao > texto_.size()) return 0;
    const char16_t c = texto_.at(posicao - 1).unicode();
    // Only the ASCII digits count: other scripts' digits are not option values.
    return (c >= u'0' && c <= u'9') ? static_cast<short>(c - u'0') : 0;
}

}  // namespace doctypes
