// The layout text of a list grid (a JSON object of our own format) and the layout files.
// Layout texts come from tables and files that other programs may have written: every count,
// length and picture is checked as it is read, and anything out of shape refuses the text.
#include "views/LayoutGrelha.h"

#include "platform/Failure.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace views {

namespace {

// Written at the root of each text and compared exactly on loading, so changing it would make
// every text already stored unreadable.
const QString Formato = QStringLiteral("Velmora.LayoutGrelha");
// The version this program writes, and the lowest reader version that reads its texts: a later
// program raises the second only when an older one could no longer read what it writes.
constexpr int Versao = 1;
constexpr int VersaoLeitor = 1;

// The most bytes one picture's PNG data may take, before decoding to pixels; imagemDe applies it
// to the length of the base64 text.
constexpr qsizetype MaximoBytesImagem = 1024 * 1024;
constexpr int MaximoTwips = LayoutGrelha::MaximoTwips;

// Writes a value with its type, since JSON alone cannot tell a date from a text: the integer 5
// becomes {"t":"inteiro","v":"5"}. Leitor::valorDe reads the same tags, so a type added here must
// be added there too.
QJsonObject valor(const QVariant& v) {
    QJsonObject o;
    // A null carries its tag alone, with no "v", and so stays distinct from an empty text.
    if (v.isNull()) {
        o[QStringLiteral("t")] = QStringLiteral("nulo");
        return o;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        o[QStringLiteral("t")] = QStringLiteral("logico");
        o[QStringLiteral("v")] = v.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // As text: a double would lose digits above 2^53.
        o[QStringLiteral("t")] = QStringLiteral("inteiro");
        o[QStringLiteral("v")] = QString::number(v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        o[QStringLiteral("t")] = QStringLiteral("real");
        o[QStringLiteral("v")] = v.toDouble();
        break;
    case QMetaType::QDate:
        o[QStringLiteral("t")] = QStringLiteral("data");
        o[QStringLiteral("v")] = v.toDate().toString(Qt::ISODate);
        break;
    case QMetaType::QDateTime:
        o[QStringLiteral("t")] = QStringLiteral("datahora");
        // The form with milliseconds is needed because plain ISODate would drop them, and the
        // value read back would no longer equal the one stored.
        o[QStringLiteral("v")] = v.toDateTime().toString(Qt::ISODateWithMs);
        break;
    // Types without a tag of their own are kept as their text and come back as a QString, not as
    // the type they had.
    default:
        o[QStringLiteral("t")] = QStringLiteral("texto");
        o[QStringLiteral("v")] = v.toString();
        break;
    }
    return o;
}

// HexArgb keeps the transparency, which the shorter colour name would lose. An invalid colour
// becomes an empty text, which corDe turns back into an invalid one.
QString cor(const QColor& c) { return c.isValid() ? c.name(QColor::HexArgb) : QString(); }

QString imagem(const QImage& i) {
    // A null picture still gives an entry, an empty text, so the pictures after it keep their
    // image indexes.
    if (i.isNull()) return {};
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "png");
    w.write(i);
    return QString::fromLatin1(bytes.toBase64());
}

// The array's order is the keys' order; no position is written, and leChaves restores it by
// appending in turn.
QJsonArray chaves(const ChavesGrelha& c) {
    QJsonArray a;
    for (int n = 1; n <= c.Count(); ++n)
        a.append(QJsonObject{{QStringLiteral("ColIndex"), c.Item(n).ColIndex}, {QStringLiteral("SortOrder"), c.Item(n).SortOrder}});
    return a;
}

// Reads the fields of one object; the first field out of shape marks the whole text refused.
// An absent field keeps the value the layout starts with.
class Leitor {
public:
    // Once false it stays false. This lets the readers run through many fields without testing
    // each one, and the caller look at it once before using the result.
    bool ok = true;
    // Why the text was refused, in the user's words; the first reason stands.
    QString motivo;

    // False means either an absent field or a refused one; only ok tells them apart. In both cases
    // r is untouched and the caller has nothing to read.
    bool objecto(const QJsonObject& o, const char* nome, QJsonObject& r) {
        const QJsonValue v = o.value(QLatin1String(nome));
        if (v.isUndefined()) return false;
        if (!v.isObject()) return recusa();
        r = v.toObject();
        return true;
    }
    // An array of at most maximo items.
    bool lista(const QJsonObject& o, const char* nome, qsizetype maximo, QJsonArray& r) {
        const QJsonValue v = o.value(QLatin1String(nome));
        if (v.isUndefined()) return false;
        // The size is checked before the array is handed over, so no caller loops over, or
        // reserves room for, more than maximo items.
        if (!v.isArray() || v.toArray().size() > maximo) return recusa();
        r = v.toArray();
        return true;
    }
    void texto(const QJsonObject& o, const char* nome, QString& r) {
        const QJsonValue v = o.value(QLatin1String(nome));
        // Absence is no refusal, so r keeps the value it came with. A field that is present with
        // another type, null included, refuses the text.
        if (v.isUndefined()) return;
        if (!v.isString()) return (void)recusa();
        r = v.toString();
    }
    void logico(const QJsonObject& o, const char* nome, bool& r) {
        const QJsonValue v = o.value(QLatin1String(nome));
        if (v.isUndefined()) return;
        if (!v.isBool()) return (void)recusa();
        r = v.toBool();
    }
    template <typename T>
    void inteiro(const QJsonObject& o, const char* nome, T& r) {
        // Without limits of its own, a field is still held to what its type can store, so the
        // conversion from double cannot overflow.
        inteiro(o, nome, r, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    }
    // A whole number within minimo..maximo; one outside is refused naming the field and value.
    template <typename T>
    void inteiro(const QJsonObject& o, const char* nome, T& r, T minimo, T maximo) {
        const QJsonValue v = o.value(QLatin1String(nome));
        if (v.isUndefined()) return;
        // A value that is not a number becomes NaN, which differs from its own floor. Fractions
        // are refused the same way: 3.0 is read as 3, while 1.5 is refused.
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || d != std::floor(d)) return (void)recusa();
        // The range is tested while the value is still a double, because converting one that does
        // not fit the target type is undefined in C++.
        if (d < double(minimo) || d > double(maximo)) return (void)foraDosLimites(nome, d, minimo, maximo);
        r = static_cast<T>(d);
    }
    // A length in twips (a margin, a distance), 0..MaximoTwips.
    void comprimento(const QJsonObject& o, const char* nome, float& r) {
        const QJsonValue v = o.value(QLatin1String(nome));
        if (v.isUndefined()) return;
        if (!v.isDouble()) return (void)recusa();
        const double d = v.toDouble();
        // Written as the negation of being inside, so a NaN, for which every comparison is false,
        // would be refused too. Unlike inteiro, fractions are accepted here: 566.9 is a valid
        // margin.
        if (!(d >= 0 && d <= MaximoTwips)) return (void)foraDosLimites(nome, d, 0, MaximoTwips);
        r = static_cast<float>(d);
    }
    void corDe(const QJsonObject& o, const char* nome, QColor& r) {
        QString t;
        texto(o, nome, t);
        // texto leaves t empty both for an absent field and for an empty one. This test separates
        // them: an absent colour keeps the initial value, an empty one sets the invalid colour.
        if (!o.contains(QLatin1String(nome))) return;
        if (t.isEmpty()) {
            r = QColor();
            return;
        }
        const QColor c = QColor::fromString(t);
        if (!c.isValid()) return (void)recusa();
        r = c;
    }
    void fonte(const QJsonObject& o, const char* nome, QFont& r) {
        QString t;
        texto(o, nome, t);
        // As in corDe, an absent field must leave the font alone instead of having an empty
        // description parsed.
        if (!o.contains(QLatin1String(nome))) return;
        // A font that names no family (the grid's own) is written with an empty first field,
        // which QFont does not read back: it is read with a stand-in family, then none.
        const bool semFamilia = t.startsWith(QLatin1Char(','));
        QFont f;
        // A text that starts ",9" is parsed as "_,9", so the size and the other attributes are
        // read from their usual fields.
        if (!f.fromString(semFamilia ? QStringLiteral("_") + t : t)) return (void)recusa();
        if (semFamilia) f.setFamilies({});
        // A size the page cannot hold: the painter would work its glyphs out at that size.
        const double pontos = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75;
        if (pontos > LayoutGrelha::MaximoPontosFonte)
            return (void)foraDosLimites(nome, pontos, 1, LayoutGrelha::MaximoPontosFonte);
        r = f;
    }
    // The reverse of valor. Each tag is accepted only with the JSON type valor writes for it; an
    // unknown tag, a wrong type or a text that does not convert runs through all the tests to the
    // refusal at the end.
    QVariant valorDe(const QJsonValue& j) {
        if (!j.isObject()) return recusa(), QVariant();
        const QJsonObject o = j.toObject();
        const QString t = o.value(QStringLiteral("t")).toString();
        const QJsonValue v = o.value(QStringLiteral("v"));
        if (t == QLatin1String("nulo")) return {};
        if (t == QLatin1String("logico") && v.isBool()) return v.toBool();
        if (t == QLatin1String("inteiro") && v.isString()) {
            bool certo = false;
            // The whole text must be a number within 64 bits: "12" passes, "12x" does not.
            // Whatever integer type was written, the value comes back as a qlonglong.
            const qlonglong n = v.toString().toLongLong(&certo);
            if (certo) return n;
        }
        if (t == QLatin1String("real") && v.isDouble()) return v.toDouble();
        if (t == QLatin1String("texto") && v.isString()) return v.toString();
        if (t == QLatin1String("data") && v.isString()) {
            const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
            // A date that does not exist, such as 2023-02-30, is invalid and goes on to the final
            // refusal instead of becoming a null value.
            if (d.isValid()) return d;
        }
        if (t == QLatin1String("datahora") && v.isString()) {
            const QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
            if (d.isValid()) return d;
        }
        return recusa(), QVariant();
    }
    // A PNG picture in base64, checked for its size before it is decoded: each picture's sides
    // and the pixels of every picture read so far stay within the layout's bounds.
    QImage imagemDe(const QJsonValue& j, int numero) {
        if (!j.isString()) return recusa(), QImage();
        const QString t = j.toString();
        if (t.isEmpty()) return {};
        // Base64 uses 4 characters for 3 bytes, so 1048576 bytes need up to 1398104 characters;
        // the bound works out at 1398105. Testing the text's length spares the decoding of one
        // that is too long.
        if (t.size() > MaximoBytesImagem * 4 / 3 + 4) return recusaImagem(numero), QImage();
        // Without the abort option, characters outside the base64 alphabet would be skipped and a
        // damaged text would still give some bytes.
        const auto bytes = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes) return recusaImagem(numero), QImage();
        QBuffer b;
        b.setData(*bytes);
        b.open(QIODevice::ReadOnly);
        QImageReader r(&b, "png");
        // Were this true, the reader would ignore the "png" given above and choose a decoder from
        // the content alone.
        r.setDecideFormatFromContent(false);
        // The size comes from the picture's header, so the limits below are applied before memory
        // is taken for its pixels.
        const QSize s = r.size();
        if (!s.isValid()) return recusaImagem(numero), QImage();
        if (s.width() > LayoutGrelha::MaximoLadoImagem || s.height() > LayoutGrelha::MaximoLadoImagem) {
            motivoSeVazio(QStringLiteral("A imagem %1 mede %2 × %3 pixels; o máximo é %4 × %4.")
                              .arg(numero).arg(s.width()).arg(s.height()).arg(LayoutGrelha::MaximoLadoImagem));
            return recusa(), QImage();
        }
        // The sum runs over all the pictures this Leitor has read, so each load needs a reader of
        // its own. Four pictures of 1024 × 1024 reach the limit of 4194304 exactly and pass; one
        // more pixel is refused.
        pixeis_ += qint64(s.width()) * s.height();
        if (pixeis_ > LayoutGrelha::MaximoPixeisImagens) {
            motivoSeVazio(QStringLiteral("As imagens da configuração passam de %1 pixels no total (na imagem %2).")
                              .arg(LayoutGrelha::MaximoPixeisImagens)
                              .arg(numero));
            return recusa(), QImage();
        }
        QImage i;
        // A header can be readable while the data after it is cut or damaged, so a valid size does
        // not make this check superfluous.
        if (!r.read(&i)) return recusaImagem(numero), QImage();
        return i;
    }
    // Returns false so that a reader can refuse and leave in one statement. Those returning
    // nothing cast the result to void; those returning a value follow it with a comma and an empty
    // one. It sets no reason, and the caller then gives the general message.
    bool recusa() {
        ok = false;
        return false;
    }
    // Reading goes on after a refusal, so later fields may fail as well; keeping the first reason
    // makes the message name the first problem that had one to give.
    void motivoSeVazio(const QString& m) {
        if (motivo.isEmpty()) motivo = m;
    }

private:
    qint64 pixeis_ = 0;

    // The limits come as doubles so that one function serves every numeric field. The reason must
    // be set here, before recusa, as recusa knows neither the field nor the value.
    bool foraDosLimites(const char* nome, double valor, double minimo, double maximo) {
        // Fifteen significant digits show any whole number in an int's range in full, without an
        // exponent.
        const auto numero = [](double v) { return QLocale(QLocale::Portuguese).toString(v, 'g', 15); };
        motivoSeVazio(QStringLiteral("O valor %1 de %2 está fora dos limites (%3 a %4).")
                          .arg(numero(valor), QLatin1String(nome), numero(minimo), numero(maximo)));
        return recusa();
    }
    bool recusaImagem(int numero) {
        motivoSeVazio(QStringLiteral("A imagem %1 não é uma imagem PNG válida.").arg(numero));
        return recusa();
    }
};

// Fills a column that leColunas has just added. Key and ColPosition are left to that function,
// because they concern the whole collection and not one column. The names must match those
// LayoutString writes: a field missing on either side would come back with its default.
void leColuna(Leitor& l, const QJsonObject& o, ColunaGrelha& c) {
    l.texto(o, "Caption", c.Caption);
    l.texto(o, "HeaderToolTip", c.HeaderToolTip);
    l.texto(o, "DataField", c.DataField);
    l.logico(o, "Visible", c.Visible);
    // Limited to the layout's largest length, while the plain settings further down accept
    // whatever their type holds.
    l.inteiro(o, "Width", c.Width, 0, MaximoTwips);
    l.texto(o, "Format", c.Format);
    l.texto(o, "TotalFormat", c.TotalFormat);
    l.texto(o, "GroupValueFormat", c.GroupValueFormat);
    l.texto(o, "GroupPrefix", c.GroupPrefix);
    l.texto(o, "GroupTotalsPrefix", c.GroupTotalsPrefix);
    l.inteiro(o, "HeaderAlignment", c.HeaderAlignment);
    l.inteiro(o, "TextAlignment", c.TextAlignment);
    l.inteiro(o, "AggregateFunction", c.AggregateFunction);
    l.inteiro(o, "ColumnType", c.ColumnType);
    l.inteiro(o, "EditType", c.EditType);
    l.logico(o, "HasValueList", c.HasValueList);
    l.texto(o, "InvalidValueText", c.InvalidValueText);
    l.texto(o, "FilterText", c.FilterText);
    l.texto(o, "SQLQualifier", c.SQLQualifier);
    l.inteiro(o, "ValueKind", c.ValueKind);
    l.logico(o, "Grouped", c.Grouped);
    l.inteiro(o, "SortOrder", c.SortOrder);
    QJsonArray itens;
    if (l.lista(o, "ValueList", LayoutGrelha::MaximoItensLista, itens)) {
        for (const QJsonValue& j : itens) {
            if (!j.isObject()) return (void)l.recusa();
            const QJsonObject io = j.toObject();
            ItemValor i;
            // An item without "Value" gives an undefined value, which valorDe refuses. A null has
            // to be written out as the "nulo" tag, unlike other fields, which may simply be
            // absent.
            i.Value = l.valorDe(io.value(QStringLiteral("Value")));
            l.texto(io, "Caption", i.Caption);
            // 0 stands for no picture. An index within the limit but past the pictures present is
            // accepted, and LayoutGrelha::Imagem then gives a null image for it.
            l.inteiro(io, "ImageIndex", i.ImageIndex, 0, LayoutGrelha::MaximoImagens);
            c.ValueList.append(i);
        }
    }
}

void leChaves(Leitor& l, const QJsonObject& o, const char* nome, ChavesGrelha& c) {
    QJsonArray a;
    if (!l.lista(o, nome, ColunasGrelha::MaximoColunas, a)) return;
    for (const QJsonValue& j : a) {
        if (!j.isObject()) return (void)l.recusa();
        ChaveGrelha k;
        l.inteiro(j.toObject(), "ColIndex", k.ColIndex);
        l.inteiro(j.toObject(), "SortOrder", k.SortOrder);
        // No position is passed, so Add appends and the order of the text becomes the order of the
        // keys.
        c.Add(k.ColIndex, k.SortOrder);
    }
}

// The columns in creation order, then each to its display position. Positions, when given,
// must be 1..n each once.
void leColunas(Leitor& l, const QJsonObject& raiz, ColunasGrelha& colunas) {
    QJsonArray a;
    if (!l.lista(raiz, "Columns", ColunasGrelha::MaximoColunas, a)) return;
    // One slot for each display position, holding the index of the column that claims it. Indexes
    // start at 1, so 0 marks a free slot.
    std::vector<int> indicePorPosicao(static_cast<size_t>(a.size()), 0);
    int comPosicao = 0;
    for (const QJsonValue& j : a) {
        if (!j.isObject()) return (void)l.recusa();
        const QJsonObject o = j.toObject();
        QString key;
        l.texto(o, "Key", key);
        // A key of the wrong type leaves key empty, and Add would accept that as a column without
        // a key; the test stops before it is added.
        if (!l.ok) return;
        ColunaGrelha* c = nullptr;
        try {
            // lista has already held the count to MaximoColunas and the collection starts empty,
            // so a repeated key is what can fail here. The pointer stays good while the column is
            // filled, as nothing is added meanwhile.
            c = &colunas.Add(key);
        } catch (const platform::Failure&) {
            return (void)l.recusa();  // a key given twice
        }
        leColuna(l, o, *c);
        int posicao = 0;
        l.inteiro(o, "ColPosition", posicao);
        if (!l.ok) return;
        // posicao is 0 both when the field is absent and when it holds 0. Only the second is an
        // error, hence the look at the object itself.
        if (o.contains(QStringLiteral("ColPosition"))) {
            // The range is tested first because the position is then used as a subscript; a slot
            // already taken means two columns claim one place.
            if (posicao < 1 || posicao > a.size() || indicePorPosicao[static_cast<size_t>(posicao - 1)] != 0)
                return (void)l.recusa();
            indicePorPosicao[static_cast<size_t>(posicao - 1)] = c->Index();
            ++comPosicao;
        }
    }
    // With no positions at all, the display order stays the creation order that Add gave.
    if (comPosicao == 0) return;
    // Positions must be given for all columns or for none. As each one is distinct and within
    // 1..n, having n of them means every slot is filled, and no 0 reaches setColPosition below.
    if (comPosicao != a.size()) return (void)l.recusa();
    // Positions are filled from the first upwards, so each move takes a column from its place or
    // further right and leaves those already set alone. For columns 1,2,3 at positions 3,1,2 the
    // slots hold 2,3,1, and the order goes 1,2,3, then 2,1,3, then 2,3,1.
    for (size_t p = 0; p < indicePorPosicao.size(); ++p) colunas.setColPosition(indicePorPosicao[p], static_cast<int>(p) + 1);
}

// Sizes and distances are held to 0..MaximoTwips. An absent field keeps the default of
// PropriedadesImpressao, such as the A4 paper.
void leImpressao(Leitor& l, const QJsonObject& o, PropriedadesImpressao& p) {
    l.inteiro(o, "MeasurementUnits", p.MeasurementUnits);
    l.inteiro(o, "PaperHeight", p.PaperHeight, 0, MaximoTwips);
    l.inteiro(o, "PaperWidth", p.PaperWidth, 0, MaximoTwips);
    l.comprimento(o, "TopMargin", p.TopMargin);
    l.comprimento(o, "LeftMargin", p.LeftMargin);
    l.comprimento(o, "RightMargin", p.RightMargin);
    l.comprimento(o, "BottomMargin", p.BottomMargin);
    l.comprimento(o, "HeaderDistance", p.HeaderDistance);
    l.comprimento(o, "FooterDistance", p.FooterDistance);
    l.logico(o, "FitColumns", p.FitColumns);
    l.logico(o, "RepeatFrozenCols", p.RepeatFrozenCols);
    l.logico(o, "RepeatHeaders", p.RepeatHeaders);
    l.logico(o, "TranslateColors", p.TranslateColors);
    l.logico(o, "TransparentBackground", p.TransparentBackground);
    l.inteiro(o, "Orientation", p.Orientation);
    // Reads a group of numbered texts through the setter given. The list is capped at n, the
    // highest number that setter accepts, so it does not raise; a shorter list leaves the
    // remaining texts empty.
    const auto textos = [&](const char* nome, int n, void (PropriedadesImpressao::*set)(int, const QString&)) {
        QJsonArray a;
        if (!l.lista(o, nome, n, a)) return;
        for (int i = 0; i < a.size(); ++i) {
            if (!a.at(i).isString()) return (void)l.recusa();
            (p.*set)(i + 1, a.at(i).toString());
        }
    };
    textos("HeaderString", 3, &PropriedadesImpressao::setHeaderString);
    textos("FooterString", 2, &PropriedadesImpressao::setFooterString);
}

// A refusal: false, with the reason for the caller that asked for one.
bool recusaCom(QString* motivo, const QString& m) {
    if (motivo) *motivo = m;
    return false;
}

}  // namespace

// Writes all the fields, defaults included, under the names LoadLayoutString and its helpers look
// for. A field added to the layout has to be written here and read there, or it is lost on the
// first save and load.
QString LayoutGrelha::LayoutString() const {
    QJsonObject raiz;
    raiz[QStringLiteral("Formato")] = Formato;
    raiz[QStringLiteral("Versao")] = Versao;
    raiz[QStringLiteral("VersaoLeitor")] = VersaoLeitor;
    raiz[QStringLiteral("ColumnHeaders")] = ColumnHeaders;
    raiz[QStringLiteral("FrozenColumns")] = FrozenColumns;
    raiz[QStringLiteral("View")] = View;
    raiz[QStringLiteral("GroupFooterStyle")] = GroupFooterStyle;
    raiz[QStringLiteral("GridLines")] = GridLines;
    raiz[QStringLiteral("Tag")] = Tag;
    raiz[QStringLiteral("ColumnHeaderHeight")] = ColumnHeaderHeight;
    raiz[QStringLiteral("RowHeight")] = RowHeight;
    // QFont's own description, which Leitor::fonte parses back, including the form with an empty
    // family.
    raiz[QStringLiteral("HeaderFont")] = HeaderFont.toString();
    raiz[QStringLiteral("Font")] = Font.toString();
    raiz[QStringLiteral("HeaderForeColor")] = cor(HeaderForeColor);
    raiz[QStringLiteral("ForeColor")] = cor(ForeColor);
    raiz[QStringLiteral("BackColor")] = cor(BackColor);
    raiz[QStringLiteral("BackColorBkg")] = cor(BackColorBkg);
    raiz[QStringLiteral("Extra")] = Extra;

    QJsonArray colunas;
    // Columns go out in creation order, not display order, because sort keys and groups name them
    // by index. Loading adds them in the same order, so each index still means the same column,
    // and ColPosition restores the display.
    for (int n = 1; n <= Columns.Count(); ++n) {
        const ColunaGrelha& c = Columns.Item(n);
        QJsonArray itens;
        for (const ItemValor& i : c.ValueList)
            itens.append(QJsonObject{{QStringLiteral("Value"), valor(i.Value)},
                                     {QStringLiteral("Caption"), i.Caption},
                                     {QStringLiteral("ImageIndex"), i.ImageIndex}});
        colunas.append(QJsonObject{
            {QStringLiteral("Key"), c.Key},
            {QStringLiteral("ColPosition"), c.ColPosition()},
            {QStringLiteral("Caption"), c.Caption},
            {QStringLiteral("HeaderToolTip"), c.HeaderToolTip},
            {QStringLiteral("DataField"), c.DataField},
            {QStringLiteral("Visible"), c.Visible},
            {QStringLiteral("Width"), c.Width},
            {QStringLiteral("Format"), c.Format},
            {QStringLiteral("TotalFormat"), c.TotalFormat},
            {QStringLiteral("GroupValueFormat"), c.GroupValueFormat},
            {QStringLiteral("GroupPrefix"), c.GroupPrefix},
            {QStringLiteral("GroupTotalsPrefix"), c.GroupTotalsPrefix},
            {QStringLiteral("HeaderAlignment"), c.HeaderAlignment},
            {QStringLiteral("TextAlignment"), c.TextAlignment},
            {QStringLiteral("AggregateFunction"), c.AggregateFunction},
            {QStringLiteral("ColumnType"), c.ColumnType},
            {QStringLiteral("EditType"), c.EditType},
            {QStringLiteral("ValueList"), itens},
            {QStringLiteral("HasValueList"), c.HasValueList},
            {QStringLiteral("InvalidValueText"), c.InvalidValueText},
            {QStringLiteral("FilterText"), c.FilterText},
            {QStringLiteral("SQLQualifier"), c.SQLQualifier},
            {QStringLiteral("ValueKind"), c.ValueKind},
            {QStringLiteral("Grouped"), c.Grouped},
            {QStringLiteral("SortOrder"), c.SortOrder},
        });
    }
    raiz[QStringLiteral("Columns")] = colunas;
    raiz[QStringLiteral("SortKeys")] = chaves(SortKeys);
    raiz[QStringLiteral("Groups")] = chaves(Groups);

    QJsonArray imagens;
    // The array keeps the collection's order, since value-list items refer to pictures by their
    // place in it.
    for (const QImage& i : Images) imagens.append(imagem(i));
    raiz[QStringLiteral("Images")] = imagens;

    const PropriedadesImpressao& p = PrinterProperties;
    raiz[QStringLiteral("PrinterProperties")] = QJsonObject{
        {QStringLiteral("MeasurementUnits"), p.MeasurementUnits},
        {QStringLiteral("PaperHeight"), p.PaperHeight},
        {QStringLiteral("PaperWidth"), p.PaperWidth},
        {QStringLiteral("TopMargin"), p.TopMargin},
        {QStringLiteral("LeftMargin"), p.LeftMargin},
        {QStringLiteral("RightMargin"), p.RightMargin},
        {QStringLiteral("BottomMargin"), p.BottomMargin},
        {QStringLiteral("HeaderDistance"), p.HeaderDistance},
        {QStringLiteral("FooterDistance"), p.FooterDistance},
        {QStringLiteral("HeaderString"), QJsonArray{p.HeaderString(1), p.HeaderString(2), p.HeaderString(3)}},
        {QStringLiteral("FooterString"), QJsonArray{p.FooterString(1), p.FooterString(2)}},
        {QStringLiteral("FitColumns"), p.FitColumns},
        {QStringLiteral("RepeatFrozenCols"), p.RepeatFrozenCols},
        {QStringLiteral("RepeatHeaders"), p.RepeatHeaders},
        {QStringLiteral("TranslateColors"), p.TranslateColors},
        {QStringLiteral("TransparentBackground"), p.TransparentBackground},
        {QStringLiteral("Orientation"), p.Orientation},
    };
    // The compact form leaves out indentation and line breaks, which would count towards
    // MaximoTexto when the text is loaded.
    return QString::fromUtf8(QJsonDocument(raiz).toJson(QJsonDocument::Compact));
}

// Checks the envelope first (length, JSON, format name, reader version), then reads everything
// into a separate layout. This one is replaced only after the last field has passed, so a refusal
// at any point leaves it as it was.
bool LayoutGrelha::LoadLayoutString(const QString& texto, QString* motivo) {
    const auto recusada = [motivo](const QString& m) { return recusaCom(motivo, m); };
    const QString foraDoFormato = QStringLiteral("O texto não é uma configuração de grelha deste programa.");
    if (texto.isEmpty()) return recusada(foraDoFormato);
    // Measured before parsing, so an overlong text costs neither the conversion to UTF-8 nor the
    // building of the JSON tree.
    if (texto.size() > MaximoTexto)
        return recusada(QStringLiteral("A configuração tem %1 caracteres; o máximo é %2.").arg(texto.size()).arg(MaximoTexto));
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) return recusada(foraDoFormato);
    const QJsonObject raiz = doc.object();
    if (raiz.value(QStringLiteral("Formato")).toString() != Formato) return recusada(foraDoFormato);
    const QJsonValue leitor = raiz.value(QStringLiteral("VersaoLeitor"));
    // The reader version decides, not Versao: a text with Versao 2 and VersaoLeitor 1 still loads,
    // with its unknown fields skipped, while one with VersaoLeitor 2 is refused.
    if (!leitor.isDouble() || leitor.toDouble() > VersaoLeitor)
        return recusada(QStringLiteral("A configuração foi gravada por uma versão mais recente do programa."));

    // A new layout and not a copy of this one, so a field absent from the text takes its default
    // and not the value held before the load.
    LayoutGrelha n;
    Leitor l;
    // The results of these calls are not tested one by one; after a refusal the rest may still be
    // read into n, which is then thrown away.
    l.logico(raiz, "ColumnHeaders", n.ColumnHeaders);
    l.inteiro(raiz, "FrozenColumns", n.FrozenColumns, short(0), short(ColunasGrelha::MaximoColunas));
    l.inteiro(raiz, "View", n.View);
    l.inteiro(raiz, "GroupFooterStyle", n.GroupFooterStyle);
    l.inteiro(raiz, "GridLines", n.GridLines);
    l.texto(raiz, "Tag", n.Tag);
    l.inteiro(raiz, "ColumnHeaderHeight", n.ColumnHeaderHeight, 0, MaximoTwips);
    l.inteiro(raiz, "RowHeight", n.RowHeight, 0, MaximoTwips);
    l.fonte(raiz, "HeaderFont", n.HeaderFont);
    l.fonte(raiz, "Font", n.Font);
    l.corDe(raiz, "HeaderForeColor", n.HeaderForeColor);
    l.corDe(raiz, "ForeColor", n.ForeColor);
    l.corDe(raiz, "BackColor", n.BackColor);
    l.corDe(raiz, "BackColorBkg", n.BackColorBkg);
    l.inteiro(raiz, "Extra", n.Extra);
    leColunas(l, raiz, n.Columns);
    leChaves(l, raiz, "SortKeys", n.SortKeys);
    leChaves(l, raiz, "Groups", n.Groups);
    QJsonArray imagens;
    if (l.lista(raiz, "Images", MaximoImagens, imagens))
        for (const QJsonValue& j : imagens) {
            // Stops at the first refusal, even one from an earlier field, so that no further
            // pictures are decoded for a layout that will be dropped.
            if (!l.ok) break;
            // The number passed is the image index the picture will have, counted from 1, so a
            // refusal names it as the value lists do. An empty entry is appended as a null image
            // and keeps its place.
            n.Images.append(l.imagemDe(j, int(n.Images.size()) + 1));
        }
    QJsonObject impressao;
    if (l.objecto(raiz, "PrinterProperties", impressao)) leImpressao(l, impressao, n.PrinterProperties);
    // A wrong type or shape sets no reason of its own, so the general message stands in for it.
    if (!l.ok) return recusada(l.motivo.isEmpty() ? foraDoFormato : l.motivo);
    *this = std::move(n);
    return true;
}

bool LayoutGrelha::SaveLayoutFile(const QString& caminho) const {
    // Written beside the file and renamed over it only when complete.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = LayoutString().toUtf8();
    // A short write, as on a full disk, is given up here; cancelling drops the temporary file and
    // leaves the existing one as it was.
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    // Only commit puts the new content under the final name, and it can still fail, so its result
    // is the answer and not that of the write.
    return f.commit();
}

bool LayoutGrelha::LoadLayoutFile(const QString& caminho, QString* motivo) {
    const auto recusado = [motivo](const QString& m) { return recusaCom(motivo, m); };
    // Only a regular file: a device or a pipe could be read without end.
    const QFileInfo info(caminho);
    // Existence is tested before the kind, since isFile is also false for a missing path and the
    // user would get the wrong message.
    if (!info.exists()) return recusado(QStringLiteral("O ficheiro %1 não existe.").arg(caminho));
    if (!info.isFile()) return recusado(QStringLiteral("%1 não é um ficheiro.").arg(caminho));
    // The limit allows three bytes a character, the most UTF-8 needs for one UTF-16 unit, so any
    // text within MaximoTexto fits. The size shown is rounded up: one byte over 25165824 is
    // reported as 24577 KB against 24576 KB.
    if (info.size() > MaximoBytesFicheiro)
        return recusado(QStringLiteral("O ficheiro %1 tem %2 KB; uma configuração de grelha tem no máximo %3 KB.")
                            .arg(caminho)
                            .arg((info.size() + 1023) / 1024)
                            .arg(MaximoBytesFicheiro / 1024));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return recusado(QStringLiteral("Não foi possível ler o ficheiro %1: %2").arg(caminho, f.errorString()));
    // Read to the bound whatever the file became since it was looked at.
    const QByteArray bytes = f.read(MaximoBytesFicheiro + 1);
    if (bytes.size() > MaximoBytesFicheiro)
        return recusado(QStringLiteral("O ficheiro %1 tem mais de %2 KB; uma configuração de grelha tem no máximo %2 KB.")
                            .arg(caminho)
                            .arg(MaximoBytesFicheiro / 1024));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(bytes);
    // Invalid bytes would otherwise turn into replacement characters and could load as altered
    // captions or keys.
    if (utf8.hasError())
        return recusado(QStringLiteral("O ficheiro %1 não tem uma configuração de grelha deste programa.").arg(caminho));
    // The inner reason is collected apart, even when the caller asked for none, and is then
    // wrapped in a message that names the file.
    QString porque;
    if (LoadLayoutString(texto, &porque)) return true;
    return recusado(QStringLiteral("O ficheiro %1 não tem uma configuração de grelha válida: %2").arg(caminho, porque));
}

}  // namespace views
