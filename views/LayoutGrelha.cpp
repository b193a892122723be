// The layout of a list grid: its collections, value lists and pictures.
#include "views/LayoutGrelha.h"

#include "platform/Failure.h"
#include "platform/Money.h"
#include "shell/Formato.h"

#include <algorithm>
#include <optional>

namespace views {

namespace {

// Reads a value as an amount so that different numeric types, and text that parses as a number,
// can be compared. Other types, such as booleans and dates, give nothing and are compared as text
// by mesmoValor.
std::optional<platform::Money> numero(const QVariant& v) {
    try {
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float: return platform::Money::fromVariant(v);
        case QMetaType::QString: return platform::Money::tryParse(v.toString());
        default: return std::nullopt;
        }
    } catch (const platform::Failure&) {
        // A number that cannot be held as Money counts as no number, so a lookup falls back to
        // text instead of failing.
        return std::nullopt;
    }
}

bool mesmoValor(const QVariant& a, const QVariant& b) {
    // A null matches only another null; it is settled first so that it never reaches the text
    // comparison.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    const auto na = numero(a), nb = numero(b);
    // Both sides must read as numbers. When only one does, as with 2 and "2a", the comparison
    // falls to their texts, where letter case counts.
    if (na && nb) return *na == *nb;
    return a.toString() == b.toString();
}

}  // namespace

const ItemValor* ColunaGrelha::ItemDeValor(const QVariant& valor) const {
    // The first match wins when the list holds duplicates. The pointer returned leads into
    // ValueList, so it lasts only until that list changes.
    for (const ItemValor& i : ValueList)
        if (mesmoValor(i.Value, valor)) return &i;
    return nullptr;
}

QString ColunaGrelha::TextoValor(const QVariant& valor, const QLocale& local) const {
    if (HasValueList) {
        // A found item decides the result even when its caption is empty; InvalidValueText and the
        // format serve only values the list lacks.
        if (const ItemValor* i = ItemDeValor(valor)) return i->Caption;
        if (!InvalidValueText.isEmpty()) return InvalidValueText;
    }
    return shell::FormatoValor(valor, Format, local);
}

ColunaGrelha& ColunasGrelha::Add(const QString& key, const QString& caption) {
    if (Count() >= MaximoColunas)
        throw platform::Failure(platform::ErrSubscriptOutOfRange, QStringLiteral("Demasiadas colunas na grelha"));
    // Both checks come before any change, so a refused column leaves the collection and its order
    // as they were.
    if (!key.isEmpty() && Item(key))
        throw platform::Failure(platform::ErrSubscriptOutOfRange, QStringLiteral("A chave da coluna já existe: ") + key);
    ColunaGrelha c;
    c.Key = key;
    c.Caption = caption;
    colunas_.push_back(std::move(c));
    // Count() already includes the column just stored, so it is the new column's own index: with
    // two columns held before, 3 is appended.
    ordem_.push_back(Count());
    renumera();
    return colunas_.back();
}

ColunaGrelha& ColunasGrelha::AddCopy(const ColunaGrelha& modelo) {
    ColunaGrelha& c = Add(modelo.Key, modelo.Caption);
    // The assignment below also copies the model's index and position, which belong to its own
    // place. The ones Add gave are kept aside and put back, or the numbering would no longer agree
    // with ordem_.
    const int index = c.index_, posicao = c.posicao_;
    c = modelo;
    c.index_ = index;
    c.posicao_ = posicao;
    return c;
}

ColunaGrelha& ColunasGrelha::Item(int index) {
    if (index < 1 || index > Count()) platform::raiseSubscript();
    return colunas_[static_cast<size_t>(index - 1)];
}

const ColunaGrelha& ColunasGrelha::Item(int index) const { return const_cast<ColunasGrelha*>(this)->Item(index); }

ColunaGrelha* ColunasGrelha::Item(const QString& key) {
    // Several columns may have an empty key, so it identifies none of them; this is also why Add
    // can skip its duplicate check for it.
    if (key.isEmpty()) return nullptr;
    for (ColunaGrelha& c : colunas_)
        if (c.Key.compare(key, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const ColunaGrelha* ColunasGrelha::Item(const QString& key) const { return const_cast<ColunasGrelha*>(this)->Item(key); }

ColunaGrelha& ColunasGrelha::ItemPorPosicao(int posicao) {
    if (posicao < 1 || posicao > Count()) platform::raiseSubscript();
    return Item(ordem_[static_cast<size_t>(posicao - 1)]);
}

const ColunaGrelha& ColunasGrelha::ItemPorPosicao(int posicao) const {
    return const_cast<ColunasGrelha*>(this)->ItemPorPosicao(posicao);
}

void ColunasGrelha::setColPosition(int index, int posicao) {
    // Item raises for a bad index before the order is touched. Once it returns there is at least
    // one column, which the clamp needs for its bounds to be in order.
    const int actual = Item(index).ColPosition();
    posicao = std::clamp(posicao, 1, Count());
    // The target position counts places after the removal. With order 1,2,3,4, moving column 1 to
    // position 3 leaves 2,3,4 and then gives 2,3,1,4.
    ordem_.erase(ordem_.begin() + (actual - 1));
    ordem_.insert(ordem_.begin() + (posicao - 1), index);
    renumera();
}

void ColunasGrelha::Clear() {
    colunas_.clear();
    ordem_.clear();
}

// Recomputes both numbers that columns carry from the two containers. ordem_ must hold each index
// 1..n once, otherwise some column would keep an old position.
void ColunasGrelha::renumera() {
    for (size_t i = 0; i < colunas_.size(); ++i) colunas_[i].index_ = static_cast<int>(i) + 1;
    for (size_t p = 0; p < ordem_.size(); ++p) colunas_[static_cast<size_t>(ordem_[p] - 1)].posicao_ = static_cast<int>(p) + 1;
}

const ChaveGrelha& ChavesGrelha::Item(int n) const {
    if (n < 1 || n > Count()) platform::raiseSubscript();
    return chaves_[static_cast<size_t>(n - 1)];
}

void ChavesGrelha::Add(int colIndex, int sortOrder, int position) {
    const ChaveGrelha c{colIndex, sortOrder};
    // Count() + 1 is accepted as the place just after the last item; the default 0 falls to the
    // append.
    if (position >= 1 && position <= Count() + 1)
        chaves_.insert(chaves_.begin() + (position - 1), c);
    else
        chaves_.push_back(c);
}

QString PropriedadesImpressao::HeaderString(int n) const {
    if (n < 1 || n > 3) platform::raiseSubscript();
    return cabecalhos_[static_cast<size_t>(n - 1)];
}

void PropriedadesImpressao::setHeaderString(int n, const QString& texto) {
    if (n < 1 || n > 3) platform::raiseSubscript();
    cabecalhos_[static_cast<size_t>(n - 1)] = texto;
}

QString PropriedadesImpressao::FooterString(int n) const {
    if (n < 1 || n > 2) platform::raiseSubscript();
    return rodapes_[static_cast<size_t>(n - 1)];
}

void PropriedadesImpressao::setFooterString(int n, const QString& texto) {
    if (n < 1 || n > 2) platform::raiseSubscript();
    rodapes_[static_cast<size_t>(n - 1)] = texto;
}

QImage LayoutGrelha::Imagem(int imageIndex) const {
    if (imageIndex < 1 || imageIndex > Images.size()) return {};
    return Images.at(imageIndex - 1);
}

QImage LayoutGrelha::ImagemValor(const ColunaGrelha& coluna, const QVariant& valor) const {
    const ItemValor* i = coluna.ItemDeValor(valor);
    return i ? Imagem(i->ImageIndex) : QImage();
}

QByteArray BytesLayout(const QString& texto) {
    QByteArray r;
    r.reserve(texto.size() * 2);
    for (const QChar c : texto) {
        // Low byte first whatever the machine's own byte order: "A" (U+0041) gives 41 00 in
        // hexadecimal.
        r.append(static_cast<char>(c.unicode() & 0xFF));
        r.append(static_cast<char>(c.unicode() >> 8));
    }
    return r;
}

QString TextoLayout(const QByteArray& bytes) {
    QString r;
    r.reserve(bytes.size() / 2);
    // The unsigned casts keep a byte of 80 or more from being sign-extended into the other half:
    // AC 20 gives U+20AC. The loop needs a whole pair, so a lone last byte is left out.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        r.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8))));
    return r;
}

}  // namespace views
