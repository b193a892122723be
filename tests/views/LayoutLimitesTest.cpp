// Layout texts and files from outside at the edges: sizes out of range, too many or too large
// pictures, files that are not layout files (devices, folders, endless or oversized files).
// Each is refused with a message that names what is wrong, the layout unchanged, memory bounded.
#include "views/LayoutGrelha.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <limits>

using views::LayoutGrelha;

namespace {

// A grid of two columns on A4, as the program writes it.
QJsonObject base() {
    LayoutGrelha l;
    l.Columns.Add(QStringLiteral("NumDoc"), QStringLiteral("Número")).Width = 1200;
    l.Columns.Add(QStringLiteral("Nome"), QStringLiteral("Nome")).Width = 3000;
    return QJsonDocument::fromJson(l.LayoutString().toUtf8()).object();
}

QString texto(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

QString png(const QImage& i) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, "PNG");
    return QString::fromLatin1(b.toBase64());
}

// A PNG file whose header declares a picture of w × h pixels, followed by no pixels at all:
// what a reader learns before decoding is all that it holds.
QByteArray pngDeclarado(quint32 w, quint32 h) {
    const auto crc = [](const QByteArray& d) {
        quint32 c = 0xFFFFFFFFu;
        for (unsigned char b : d) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    const auto bloco = [&](const char* tipo, const QByteArray& dados) {
        QByteArray r(4, '\0');
        qToBigEndian<quint32>(quint32(dados.size()), r.data());
        const QByteArray corpo = QByteArray(tipo) + dados;
        r += corpo;
        QByteArray c(4, '\0');
        qToBigEndian<quint32>(crc(corpo), c.data());
        return r + c;
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(w, ihdr.data());
    qToBigEndian<quint32>(h, ihdr.data() + 4);
    ihdr[8] = 8;  // bits per sample
    ihdr[9] = 6;  // RGBA
    // One IDAT chunk (an empty deflate stream): a reader looks for it before it reports the size.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bloco("IHDR", ihdr) + bloco("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
           bloco("IEND", {});
}

long picoKb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

struct Caso {
    const char* nome;
    std::function<void(QJsonObject&)> muda;
    QString motivo;  // a piece of the message; empty: the layout is accepted
};

void naColuna(QJsonObject& o, const char* campo, const QJsonValue& v) {
    QJsonArray cs = o[QStringLiteral("Columns")].toArray();
    QJsonObject c = cs[1].toObject();
    c[QLatin1String(campo)] = v;
    cs[1] = c;
    o[QStringLiteral("Columns")] = cs;
}

void naImpressao(QJsonObject& o, const char* campo, const QJsonValue& v) {
    QJsonObject p = o[QStringLiteral("PrinterProperties")].toObject();
    p[QLatin1String(campo)] = v;
    o[QStringLiteral("PrinterProperties")] = p;
}

}  // namespace

// Every length a layout gives at 0, negative, the integer maximum and 1e300: 0 is a length the
// grid and the page can hold; the others are refused naming the field and the value.
TEST(LayoutLimites, MedidasForaDosLimitesSaoRecusadasComOCampoEOValor) {
    const double maximoInt = std::numeric_limits<int>::max();
    const struct Campo {
        const char* nome;
        std::function<void(QJsonObject&, const QJsonValue&)> poe;
    } campos[] = {
        {"Width", [](QJsonObject& o, const QJsonValue& v) { naColuna(o, "Width", v); }},
        {"RowHeight", [](QJsonObject& o, const QJsonValue& v) { o[QStringLiteral("RowHeight")] = v; }},
        {"ColumnHeaderHeight", [](QJsonObject& o, const QJsonValue& v) { o[QStringLiteral("ColumnHeaderHeight")] = v; }},
        {"PaperWidth", [](QJsonObject& o, const QJsonValue& v) { naImpressao(o, "PaperWidth", v); }},
        {"PaperHeight", [](QJsonObject& o, const QJsonValue& v) { naImpressao(o, "PaperHeight", v); }},
        {"TopMargin", [](QJsonObject& o, const QJsonValue& v) { naImpressao(o, "TopMargin", v); }},
        {"LeftMargin", [](QJsonObject& o, const QJsonValue& v) { naImpressao(o, "LeftMargin", v); }},
        {"RightMargin", [](QJsonObject& o, const QJsonValue& v) { naImpressao(o, "RightMargin", v); }},
        {"BottomMargin", [](QJsonObject& o, const QJsonValue& v) { naImpressao(o, "BottomMargin", v); }},
        {"HeaderDistance", [](QJsonObject& o, const QJsonValue& v) { naImpressao(o, "HeaderDistance", v); }},
        {"FooterDistance", [](QJsonObject& o, const QJsonValue& v) { naImpressao(o, "FooterDistance", v); }},
    };
    LayoutGrelha l;
    ASSERT_TRUE(l.LoadLayoutString(texto(base())));
    const LayoutGrelha antes = l;
    for (const Campo& c : campos) {
        for (const double v : {-1.0, -maximoInt, maximoInt, maximoInt + 2000, 1e300}) {
            QJsonObject o = base();
            c.poe(o, v);
            QString motivo;
            EXPECT_FALSE(l.LoadLayoutString(texto(o), &motivo)) << c.nome << " = " << v;
            EXPECT_TRUE(motivo.contains(QLatin1String(c.nome))) << c.nome << " = " << v << ": " << motivo.toStdString();
            EXPECT_TRUE(l == antes) << c.nome;
        }
        // The largest length a page holds, and none at all, are read as they are.
        for (const int v : {0, LayoutGrelha::MaximoTwips}) {
            QJsonObject o = base();
            c.poe(o, v);
            QString motivo;
            EXPECT_TRUE(l.LoadLayoutString(texto(o), &motivo)) << c.nome << " = " << v << ": " << motivo.toStdString();
        }
        ASSERT_TRUE(l.LoadLayoutString(texto(base())));
    }

    // A font of a size no page holds, and a count of frozen columns beyond the columns a grid has.
    for (const Caso& c : std::initializer_list<Caso>{
             {"fonte de um milhão de pontos",
              [](QJsonObject& o) { o[QStringLiteral("Font")] = QStringLiteral("Arial,1000000,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"); },
              QStringLiteral("Font")},
             {"fonte de 2^31 pixels",
              [](QJsonObject& o) { o[QStringLiteral("HeaderFont")] = QStringLiteral("Arial,-1,2147483647,5,400,0,0,0,0,0,0,0,0,0,0,1"); },
              QStringLiteral("HeaderFont")},
             {"colunas fixas negativas", [](QJsonObject& o) { o[QStringLiteral("FrozenColumns")] = -3; }, QStringLiteral("FrozenColumns")},
             {"imagem de índice negativo",
              [](QJsonObject& o) {
                  naColuna(o, "ValueList",
                           QJsonArray{QJsonObject{{QStringLiteral("Value"), QJsonObject{{QStringLiteral("t"), QStringLiteral("nulo")}}},
                                                  {QStringLiteral("ImageIndex"), -2147483647}}});
              },
              QStringLiteral("ImageIndex")},
             {"fonte de 12 pontos", [](QJsonObject& o) { o[QStringLiteral("Font")] = QStringLiteral("Arial,12,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"); }, {}},
         }) {
        QJsonObject o = base();
        c.muda(o);
        QString motivo;
        const bool lido = l.LoadLayoutString(texto(o), &motivo);
        if (c.motivo.isEmpty()) {
            EXPECT_TRUE(lido) << c.nome << ": " << motivo.toStdString();
        } else {
            EXPECT_FALSE(lido) << c.nome;
            EXPECT_TRUE(motivo.contains(c.motivo)) << c.nome << ": " << motivo.toStdString();
        }
    }
}

// 500 pictures of 1024 × 1024 pixels each (a few KB apiece as PNG, 2 GB once decoded) are refused
// once the pictures read pass the layout's bound, before the rest are decoded; a picture that
// declares 100,000 × 100,000 pixels is refused from its header.
TEST(LayoutLimites, ImagensLimitadasAntesDeDescodificar) {
    QImage grande(1024, 1024, QImage::Format_RGB32);
    grande.fill(Qt::darkGreen);
    const QString umaGrande = png(grande);
    QJsonArray quinhentas;
    for (int i = 0; i < LayoutGrelha::MaximoImagens; ++i) quinhentas.append(umaGrande);
    QJsonObject o = base();
    o[QStringLiteral("Images")] = quinhentas;
    const QString t = texto(o);
    ASSERT_LT(t.size(), LayoutGrelha::MaximoTexto) << "the text itself is within its bound";

    const long antes = picoKb();
    LayoutGrelha l;
    QString motivo;
    EXPECT_FALSE(l.LoadLayoutString(t, &motivo));
    EXPECT_TRUE(motivo.contains(QStringLiteral("imagens"))) << motivo.toStdString();
    // The bound of the pictures (16 MB decoded) and the text's own copies; nowhere near 2 GB.
    EXPECT_LT(picoKb() - antes, 200 * 1024);

    // Within the bound, the same pictures are read.
    QJsonArray quatro;
    for (int i = 0; i < 4; ++i) quatro.append(umaGrande);
    o[QStringLiteral("Images")] = quatro;
    ASSERT_TRUE(l.LoadLayoutString(texto(o), &motivo)) << motivo.toStdString();
    EXPECT_EQ(l.Images.size(), 4);

    o[QStringLiteral("Images")] = QJsonArray{QString::fromLatin1(pngDeclarado(100000, 100000).toBase64())};
    EXPECT_FALSE(l.LoadLayoutString(texto(o), &motivo));
    EXPECT_TRUE(motivo.contains(QStringLiteral("100000"))) << motivo.toStdString();
    EXPECT_EQ(l.Images.size(), 4) << "the layout kept what it held";

    // A text longer than a layout can be.
    EXPECT_FALSE(l.LoadLayoutString(QString(LayoutGrelha::MaximoTexto + 1, QLatin1Char(' ')), &motivo));
    EXPECT_TRUE(motivo.contains(QString::number(LayoutGrelha::MaximoTexto))) << motivo.toStdString();
}

// Files that are not layout files of ours: each refused with a message, never read without end.
TEST(LayoutLimites, FicheirosQueNaoSaoConfiguracoes) {
    QTemporaryDir pasta;
    const QString bom = texto(base());
    const auto escreve = [&](const char* nome, const QByteArray& bytes) {
        const QString caminho = pasta.filePath(QLatin1String(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    };
    QByteArray utf16;
    for (const QChar c : bom) utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QByteArray binario(4096, '\0');
    for (int i = 0; i < binario.size(); ++i) binario[i] = char((i * 131) & 0xFF);
    QByteArray aninhado(200000, '[');

    const QString fifo = pasta.filePath(QStringLiteral("fila.CFS"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString enorme = pasta.filePath(QStringLiteral("enorme.CFS"));
    {
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(LayoutGrelha::MaximoBytesFicheiro + 1));  // sparse: no disk used
    }
    QDir(pasta.path()).mkdir(QStringLiteral("pasta.CFS"));

    const struct {
        const char* nome;
        QString caminho;
        QString motivo;
    } casos[] = {
        {"cortado", escreve("cortado.CFS", bom.left(bom.size() / 2).toUtf8()), QStringLiteral("não tem uma configuração")},
        {"binário", escreve("binario.CFS", binario), QStringLiteral("não tem uma configuração")},
        {"UTF-16", escreve("utf16.CFS", utf16), QStringLiteral("não tem uma configuração")},
        {"aninhado", escreve("aninhado.CFS", aninhado), QStringLiteral("não tem uma configuração")},
        {"vazio", escreve("vazio.CFS", {}), QStringLiteral("não tem uma configuração")},
        {"pasta", pasta.filePath(QStringLiteral("pasta.CFS")), QStringLiteral("não é um ficheiro")},
        {"dispositivo sem fim", QStringLiteral("/dev/zero"), QStringLiteral("não é um ficheiro")},
        {"fila", fifo, QStringLiteral("não é um ficheiro")},
        {"maior que o limite", enorme, QStringLiteral("KB")},
        {"inexistente", pasta.filePath(QStringLiteral("nao-existe.CFS")), QStringLiteral("não existe")},
    };
    LayoutGrelha l;
    ASSERT_TRUE(l.LoadLayoutString(bom));
    const LayoutGrelha antes = l;
    for (const auto& c : casos) {
        QString motivo;
        EXPECT_FALSE(l.LoadLayoutFile(c.caminho, &motivo)) << c.nome;
        EXPECT_TRUE(motivo.contains(c.motivo)) << c.nome << ": " << motivo.toStdString();
        EXPECT_TRUE(l == antes) << c.nome;
    }
    // The same text as a plain file is read.
    EXPECT_TRUE(l.LoadLayoutFile(escreve("bom.CFS", bom.toUtf8())));
}
