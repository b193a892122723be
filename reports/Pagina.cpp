// A generated report page and the page collection.
#include "reports/Pagina.h"

#include "shell/Formato.h"

#include <algorithm>

namespace reports {

QString Pagina::TextoItem(const ItemPagina& item) const {
    switch (item.NumberKind) {
    case ItemPagina::NenhumNumero:
        return item.Text;
    case ItemPagina::NumeroPagina:
        return shell::FormatoValor(Number, item.OutputFormat);
    case ItemPagina::TotalPaginas:
        // A negative count means the total is not known yet, so the mask is not applied to it.
        if (TotalPages() < 0) return QStringLiteral("?");
        return shell::FormatoValor(TotalPages(), item.OutputFormat);
    }
    return item.Text;
}

QString Pagina::TextoPagina() const {
    // Pointers into Items spare copying the items for the sort; they hold because nothing here
    // changes Items.
    std::vector<const ItemPagina*> textos;
    for (const ItemPagina& i : Items)
        if (i.Kind == ItemPagina::Texto && !TextoItem(i).isEmpty()) textos.push_back(&i);
    // Being stable, the sort keeps texts with the same top and left in the order they were added
    // to the page.
    std::stable_sort(textos.begin(), textos.end(), [](const ItemPagina* a, const ItemPagina* b) {
        if (a->Rect.top() != b->Rect.top()) return a->Rect.top() < b->Rect.top();
        return a->Rect.left() < b->Rect.left();
    });
    // Texts that share a top read as one line, left to right, a blank between them.
    QStringList linhas;
    int topo = -1;
    for (const ItemPagina* i : textos) {
        // Tops must match exactly to share a line: 300 and 301 give two. The empty check keeps a
        // first text with top -1 from being joined to a line that does not exist.
        if (!linhas.isEmpty() && i->Rect.top() == topo) linhas.last() += ' ' + TextoItem(*i);
        else linhas << TextoItem(*i);
        topo = i->Rect.top();
    }
    return linhas.join('\n');
}

PaginaPtr Paginas::Item(int posicao) const {
    if (posicao < 0 || posicao >= Count()) return nullptr;
    return paginas_[static_cast<size_t>(posicao)];
}

void Paginas::Insert(int posicao, PaginaPtr pagina) {
    // Count() itself is a valid place, the end. With 3 pages, both -1 and 7 become 3.
    if (posicao < 0 || posicao > Count()) posicao = Count();
    paginas_.insert(paginas_.begin() + posicao, std::move(pagina));
}

void Paginas::RemoveAt(int posicao) {
    // Erasing at or past the end is undefined for a vector, so such positions are ignored.
    if (posicao < 0 || posicao >= Count()) return;
    paginas_.erase(paginas_.begin() + posicao);
}

}  // namespace reports
