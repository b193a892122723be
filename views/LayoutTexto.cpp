// The layout text of a list grid (a JSON object of our own format) and the layout files.
// Layout texts come from tables and files that other programs may have written: every count,
// length and picture is checked as it is read, and anything out of shape refuses the text.
#include "views/LayoutGrelha.h"

#include "platform/Failure.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace views {

namespace {

const QString Formato = QStringLiteral("Velmora.LayoutGrelha");
// The version this program writes, and the lowest reader version that reads its texts: a later
// program raises the second only when an older one could no longer read what it writes.
constexpr int Versao = 1;
constexpr int VersaoLeitor = 1;

constexpr qsizetype MaximoTexto = 32 * 1024 * 1024;  // characters
constexpr qsizetype MaximoBytesImagem = 1024 * 1024;
constexpr int MaximoLadoImagem = 1024;  // pixels

QJsonObject valor(const QVariant& v) {
    QJsonObject o;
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
        o[QStringLiteral("v")] = v.toDateTime().toString(Qt::ISODateWithMs);
        break;
    default:
        o[QStringLiteral("t")] = QStringLiteral("texto");
        o[QStringLiteral("v")] = v.toString();
        break;
    }
    return o;
}

QString cor(const QColor& c) { return c.isValid() ? c.name(QColor::HexArgb) : QString(); }

QString imagem(const QImage& i) {
    if (i.isNull()) return {};
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "png");
    w.write(i);
    return QString::fromLatin1(bytes.toBase64());
}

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
    bool ok = true;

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
        if (!v.isArray() || v.toArray().size() > maximo) return recusa();
        r = v.toArray();
        return true;
    }
    void texto(const QJsonObject& o, const char* nome, QString& r) {
        const QJsonValue v = o.value(QLatin1String(nome));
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
        const QJsonValue v = o.value(QLatin1String(nome));
        if (v.isUndefined()) return;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || d != std::floor(d) || d < double(std::numeric_limits<T>::min()) ||
            d > double(std::numeric_limits<T>::max()))
            return (void)recusa();
        r = static_cast<T>(d);
    }
    void real(const QJsonObject& o, const char* nome, float& r) {
        const QJsonValue v = o.value(QLatin1String(nome));
        if (v.isUndefined()) return;
        if (!v.isDouble() || std::abs(v.toDouble()) > double(std::numeric_limits<float>::max())) return (void)recusa();
        r = static_cast<float>(v.toDouble());
    }
    void corDe(const QJsonObject& o, const char* nome, QColor& r) {
        QString t;
        texto(o, nome, t);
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
        if (!o.contains(QLatin1String(nome))) return;
        // A font that names no family (the grid's own) is written with an empty first field,
        // which QFont does not read back: it is read with a stand-in family, then none.
        const bool semFamilia = t.startsWith(QLatin1Char(','));
        QFont f;
        if (!f.fromString(semFamilia ? QStringLiteral("_") + t : t)) return (void)recusa();
        if (semFamilia) f.setFamilies({});
        r = f;
    }
    QVariant valorDe(const QJsonValue& j) {
        if (!j.isObject()) return recusa(), QVariant();
        const QJsonObject o = j.toObject();
        const QString t = o.value(QStringLiteral("t")).toString();
        const QJsonValue v = o.value(QStringLiteral("v"));
        if (t == QLatin1String("nulo")) return {};
        if (t == QLatin1String("logico") && v.isBool()) return v.toBool();
        if (t == QLatin1String("inteiro") && v.isString()) {
            bool certo = false;
            const qlonglong n = v.toString().toLongLong(&certo);
            if (certo) return n;
        }
        if (t == QLatin1String("real") && v.isDouble()) return v.toDouble();
        if (t == QLatin1String("texto") && v.isString()) return v.toString();
        if (t == QLatin1String("data") && v.isString()) {
            const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
            if (d.isValid()) return d;
        }
        if (t == QLatin1String("datahora") && v.isString()) {
            const QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
            if (d.isValid()) return d;
        }
        return recusa(), QVariant();
    }
    // A PNG picture in base64, checked for its size before it is decoded.
    QImage imagemDe(const QJsonValue& j) {
        if (!j.isString()) return recusa(), QImage();
        const QString t = j.toString();
        if (t.isEmpty()) return {};
        if (t.size() > MaximoBytesImagem * 4 / 3 + 4) return recusa(), QImage();
        const auto bytes = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes) return recusa(), QImage();
        QBuffer b;
        b.setData(*bytes);
        b.open(QIODevice::ReadOnly);
        QImageReader r(&b, "png");
        r.setDecideFormatFromContent(false);
        const QSize s = r.size();
        if (!s.isValid() || s.width() > MaximoLadoImagem || s.height() > MaximoLadoImagem) return recusa(), QImage();
        QImage i;
        if (!r.read(&i)) return recusa(), QImage();
        return i;
    }
    bool recusa() {
        ok = false;
        return false;
    }
};

void leColuna(Leitor& l, const QJsonObject& o, ColunaGrelha& c) {
    l.texto(o, "Caption", c.Caption);
    l.texto(o, "HeaderToolTip", c.HeaderToolTip);
    l.texto(o, "DataField", c.DataField);
    l.logico(o, "Visible", c.Visible);
    l.inteiro(o, "Width", c.Width);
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
            i.Value = l.valorDe(io.value(QStringLiteral("Value")));
            l.texto(io, "Caption", i.Caption);
            l.inteiro(io, "ImageIndex", i.ImageIndex);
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
        c.Add(k.ColIndex, k.SortOrder);
    }
}

// The columns in creation order, then each to its display position. Positions, when given,
// must be 1..n each once.
void leColunas(Leitor& l, const QJsonObject& raiz, ColunasGrelha& colunas) {
    QJsonArray a;
    if (!l.lista(raiz, "Columns", ColunasGrelha::MaximoColunas, a)) return;
    std::vector<int> indicePorPosicao(static_cast<size_t>(a.size()), 0);
    int comPosicao = 0;
    for (const QJsonValue& j : a) {
        if (!j.isObject()) return (void)l.recusa();
        const QJsonObject o = j.toObject();
        QString key;
        l.texto(o, "Key", key);
        if (!l.ok) return;
        ColunaGrelha* c = nullptr;
        try {
            c = &colunas.Add(key);
        } catch (const platform::Failure&) {
            return (void)l.recusa();  // a key given twice
        }
        leColuna(l, o, *c);
        int posicao = 0;
        l.inteiro(o, "ColPosition", posicao);
        if (!l.ok) return;
        if (o.contains(QStringLiteral("ColPosition"))) {
            if (posicao < 1 || posicao > a.size() || indicePorPosicao[static_cast<size_t>(posicao - 1)] != 0)
                return (void)l.recusa();
            indicePorPosicao[static_cast<size_t>(posicao - 1)] = c->Index();
            ++comPosicao;
        }
    }
    if (comPosicao == 0) return;
    if (comPosicao != a.size()) return (void)l.recusa();
    for (size_t p = 0; p < indicePorPosicao.size(); ++p) colunas.setColPosition(indicePorPosicao[p], static_cast<int>(p) + 1);
}

void leImpressao(Leitor& l, const QJsonObject& o, PropriedadesImpressao& p) {
    l.inteiro(o, "MeasurementUnits", p.MeasurementUnits);
    l.inteiro(o, "PaperHeight", p.PaperHeight);
    l.inteiro(o, "PaperWidth", p.PaperWidth);
    l.real(o, "TopMargin", p.TopMargin);
    l.real(o, "LeftMargin", p.LeftMargin);
    l.real(o, "RightMargin", p.RightMargin);
    l.real(o, "BottomMargin", p.BottomMargin);
    l.real(o, "HeaderDistance", p.HeaderDistance);
    l.real(o, "FooterDistance", p.FooterDistance);
    l.logico(o, "FitColumns", p.FitColumns);
    l.logico(o, "RepeatFrozenCols", p.RepeatFrozenCols);
    l.logico(o, "RepeatHeaders", p.RepeatHeaders);
    l.logico(o, "TranslateColors", p.TranslateColors);
    l.logico(o, "TransparentBackground", p.TransparentBackground);
    l.inteiro(o, "Orientation", p.Orientation);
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

}  // namespace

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
    raiz[QStringLiteral("HeaderFont")] = HeaderFont.toString();
    raiz[QStringLiteral("Font")] = Font.toString();
    raiz[QStringLiteral("HeaderForeColor")] = cor(HeaderForeColor);
    raiz[QStringLiteral("ForeColor")] = cor(ForeColor);
    raiz[QStringLiteral("BackColor")] = cor(BackColor);
    raiz[QStringLiteral("BackColorBkg")] = cor(BackColorBkg);
    raiz[QStringLiteral("Extra")] = Extra;

    QJsonArray colunas;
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
    return QString::fromUtf8(QJsonDocument(raiz).toJson(QJsonDocument::Compact));
}

bool LayoutGrelha::LoadLayoutString(const QString& texto) {
    if (texto.isEmpty() || texto.size() > MaximoTexto) return false;
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject raiz = doc.object();
    if (raiz.value(QStringLiteral("Formato")).toString() != Formato) return false;
    const QJsonValue leitor = raiz.value(QStringLiteral("VersaoLeitor"));
    if (!leitor.isDouble() || leitor.toDouble() > VersaoLeitor) return false;

    LayoutGrelha n;
    Leitor l;
    l.logico(raiz, "ColumnHeaders", n.ColumnHeaders);
    l.inteiro(raiz, "FrozenColumns", n.FrozenColumns);
    l.inteiro(raiz, "View", n.View);
    l.inteiro(raiz, "GroupFooterStyle", n.GroupFooterStyle);
    l.inteiro(raiz, "GridLines", n.GridLines);
    l.texto(raiz, "Tag", n.Tag);
    l.inteiro(raiz, "ColumnHeaderHeight", n.ColumnHeaderHeight);
    l.inteiro(raiz, "RowHeight", n.RowHeight);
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
            if (!l.ok) break;
            n.Images.append(l.imagemDe(j));
        }
    QJsonObject impressao;
    if (l.objecto(raiz, "PrinterProperties", impressao)) leImpressao(l, impressao, n.PrinterProperties);
    if (!l.ok) return false;
    *this = std::move(n);
    return true;
}

bool LayoutGrelha::SaveLayoutFile(const QString& caminho) const {
    // Written beside the file and renamed over it only when complete.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = LayoutString().toUtf8();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool LayoutGrelha::LoadLayoutFile(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return false;
    if (f.size() > MaximoTexto * 3) return false;
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(bytes);
    if (utf8.hasError()) return false;
    return LoadLayoutString(texto);
}

}  // namespace views
