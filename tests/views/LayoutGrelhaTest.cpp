// The grid layout as a value: its collections, its layout text in both directions, the table
// bytes and the layout files, and the texts it refuses.
#include "LayoutCompleto.h"
#include "platform/Failure.h"
#include "views/LayoutGrelha.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <map>

using views::LayoutGrelha;
using namespace testeviews;

namespace {

// Compares member by member first, so a failure names the member that differs. The list is built
// for the larger of the two column counts, so a column that only one side has still takes part.
void esperaIgual(const LayoutGrelha& lido, const LayoutGrelha& esperado, const char* via) {
    for (const Membro& m : membros(std::max(lido.Columns.Count(), esperado.Columns.Count())))
        EXPECT_EQ(m.valor(lido), m.valor(esperado)) << via << ": " << m.nome;
    // Also exercises operator==, which the refusal tests below rely on to show that a layout did
    // not change.
    EXPECT_TRUE(lido == esperado) << via;
}

// Text that does not parse gives an empty object here, not a failure, so callers must pass valid
// layout text.
QJsonObject objecto(const QString& texto) { return QJsonDocument::fromJson(texto.toUtf8()).object(); }
QString texto(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// The buffer writes straight into b, so the PNG bytes are complete as soon as save returns. Base64
// is plain ASCII, which makes the Latin-1 conversion lossless.
QString pngBase64(const QImage& i) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, "PNG");
    return QString::fromLatin1(b.toBase64());
}

}  // namespace

TEST(LayoutGrelha, TodosOsMembrosSobrevivemAoTextoAosBytesEAoFicheiro) {
    const LayoutGrelha completo = layoutCompleto();
    // The fixture really sets every member away from a fresh layout's value (the columns'
    // count and creation order aside, which are the same for any three columns).
    LayoutGrelha padrao;
    for (int i = 0; i < 3; ++i) padrao.Columns.Add();
    std::map<std::string, bool> mudou;
    // A name can come up more than once, so the flag accumulates: one differing occurrence is
    // enough to count the member as changed. A name not met before starts as false in the map.
    for (const Membro& m : membros(3)) mudou[m.nome] = mudou[m.nome] || m.valor(completo) != m.valor(padrao);
    for (const auto& [nome, sim] : mudou)
        if (nome != "Index" && nome != "Columns.Count") EXPECT_TRUE(sim) << "membro com o valor de origem: " << nome;

    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("Vendas.CFS"));
    // Each route is a function that carries the complete layout into the one it is given and
    // reports success. In the file route a failed save short-circuits the load, so the assertion
    // in the loop catches both failures.
    const struct Via {
        const char* nome;
        std::function<bool(LayoutGrelha&)> carrega;
    } vias[] = {
        {"texto", [&](LayoutGrelha& l) { return l.LoadLayoutString(completo.LayoutString()); }},
        {"bytes UTF-16LE", [&](LayoutGrelha& l) { return l.LoadLayoutString(views::TextoLayout(views::BytesLayout(completo.LayoutString()))); }},
        {"ficheiro", [&](LayoutGrelha& l) { return completo.SaveLayoutFile(ficheiro) && l.LoadLayoutFile(ficheiro); }},
    };
    for (const Via& v : vias) {
        // Loaded over a layout that held other columns: nothing of them remains.
        LayoutGrelha l;
        l.Columns.Add(QStringLiteral("Antiga")).Width = 99;
        l.SortKeys.Add(1, 1);
        ASSERT_TRUE(v.carrega(l)) << v.nome;
        esperaIgual(l, completo, v.nome);
        // Writing the loaded layout again must give the identical text, so saving and loading
        // repeatedly cannot make it drift.
        EXPECT_EQ(l.LayoutString(), completo.LayoutString()) << v.nome;
    }
    // A fresh layout goes through as well.
    LayoutGrelha vazio, lido;
    // The target starts with one column and the fresh layout has none, so loading has to bring the
    // count from 1 down to 0.
    lido.Columns.Add(QStringLiteral("X"));
    ASSERT_TRUE(lido.LoadLayoutString(vazio.LayoutString()));
    esperaIgual(lido, vazio, "vazio");
}

TEST(LayoutGrelha, TextosRecusadosDeixamOLayoutComoEstava) {
    const QString bom = layoutCompleto().LayoutString();
    // Builds a refused text from the good one by a single edit: parse, let f change the object,
    // write it back. bom itself stays intact, so no case inherits the edit of another.
    const auto mexe = [&](const std::function<void(QJsonObject&)>& f) {
        QJsonObject o = objecto(bom);
        f(o);
        return texto(o);
    };
    // n counts from 0, as JSON arrays do. toArray and toObject return copies, so the changed
    // column has to be stored in the array and the array in the object; without either step the
    // edit would be lost.
    const auto mexeColuna = [&](int n, const std::function<void(QJsonObject&)>& f) {
        return mexe([&](QJsonObject& o) {
            QJsonArray cs = o[QStringLiteral("Columns")].toArray();
            QJsonObject c = cs[n].toObject();
            f(c);
            cs[n] = c;
            o[QStringLiteral("Columns")] = cs;
        });
    };
    // The bad picture goes after the ones the text already has, so the refusal may come only once
    // earlier pictures have been read, and the layout must still be unchanged.
    const auto comImagem = [&](const QString& base64) {
        return mexe([&](QJsonObject& o) {
            QJsonArray is = o[QStringLiteral("Images")].toArray();
            is.append(base64);
            o[QStringLiteral("Images")] = is;
        });
    };
    QByteArray aleatorios(4000, 0);
    // A fixed seed gives the same 4000 bytes on each run, so a failure can be reproduced.
    QRandomGenerator gerador(80);
    for (char& c : aleatorios) c = static_cast<char>(gerador.bounded(256));
    QString milhao = QStringLiteral("{\"Formato\":\"Velmora.LayoutGrelha\",\"VersaoLeitor\":1,\"Columns\":[");
    // The comma goes before each element except the first, which keeps the array valid JSON: the
    // text is about 3 MB and is refused for its content, not its syntax.
    for (int i = 0; i < 1000000; ++i) milhao += i ? QStringLiteral(",{}") : QStringLiteral("{}");
    milhao += QStringLiteral("]}");
    QJsonArray itens;
    // The <= makes one entry more than MaximoItensLista, the smallest list that passes the limit.
    for (int i = 0; i <= LayoutGrelha::MaximoItensLista; ++i) itens.append(QJsonObject{{QStringLiteral("Caption"), QString::number(i)}});

    // The numeric cases sit just outside what their field takes: 1e12 is above the 32-bit maximum
    // of 2147483647, 40000 above the 16-bit maximum of 32767, and ColPosition 4 is one past the
    // end of three columns.
    const struct Caso {
        const char* nome;
        QString texto;
    } casos[] = {
        {"vazio", QString()},
        {"só brancos", QStringLiteral("   ")},
        {"cortado a meio", bom.left(bom.size() / 2)},
        {"cortado no fim", bom.chopped(1)},
        {"bytes ao acaso", QString::fromLatin1(aleatorios)},
        {"texto de outro programa", QStringLiteral("<GridEXLayoutData><RootTable><Columns Collection=\"true\"/></RootTable></GridEXLayoutData>")},
        {"JSON que não é objecto", QStringLiteral("[1,2,3]")},
        {"outro formato", mexe([](QJsonObject& o) { o[QStringLiteral("Formato")] = QStringLiteral("Outro.Layout"); })},
        {"sem formato", mexe([](QJsonObject& o) { o.remove(QStringLiteral("Formato")); })},
        {"para um leitor mais novo", mexe([](QJsonObject& o) { o[QStringLiteral("VersaoLeitor")] = 2; })},
        {"um milhão de colunas", milhao},
        {"lista de valores sem fim", mexeColuna(0, [&](QJsonObject& c) { c[QStringLiteral("ValueList")] = itens; })},
        {"largura em texto", mexeColuna(1, [](QJsonObject& c) { c[QStringLiteral("Width")] = QStringLiteral("largo"); })},
        {"largura fraccionária", mexeColuna(1, [](QJsonObject& c) { c[QStringLiteral("Width")] = 10.5; })},
        {"largura fora dos 32 bits", mexeColuna(1, [](QJsonObject& c) { c[QStringLiteral("Width")] = 1e12; })},
        {"colunas fixas fora dos 16 bits", mexe([](QJsonObject& o) { o[QStringLiteral("FrozenColumns")] = 40000; })},
        {"chave repetida", mexeColuna(1, [](QJsonObject& c) { c[QStringLiteral("Key")] = QStringLiteral("numdoc"); })},
        {"posição repetida", mexeColuna(1, [](QJsonObject& c) { c[QStringLiteral("ColPosition")] = 1; })},
        {"posição para lá do fim", mexeColuna(1, [](QJsonObject& c) { c[QStringLiteral("ColPosition")] = 4; })},
        {"posição só em parte", mexeColuna(1, [](QJsonObject& c) { c.remove(QStringLiteral("ColPosition")); })},
        {"valor de tipo desconhecido", mexeColuna(2, [](QJsonObject& c) {
             // Replaces the whole value list of the third column with one entry whose type tag "t"
             // is not one the reader knows.
             c[QStringLiteral("ValueList")] = QJsonArray{QJsonObject{{QStringLiteral("Value"), QJsonObject{{QStringLiteral("t"), QStringLiteral("objecto")}}}}};
         })},
        {"fonte ilegível", mexe([](QJsonObject& o) { o[QStringLiteral("Font")] = QString(); })},
        {"cor ilegível", mexe([](QJsonObject& o) { o[QStringLiteral("ForeColor")] = QStringLiteral("#zzzzzz"); })},
        {"imagem que não é PNG", comImagem(QString::fromLatin1(QByteArray("nao sou uma imagem").toBase64()))},
        {"imagem com base64 inválido", comImagem(QStringLiteral("@@@@"))},
        {"imagem PNG cortada", comImagem(pngBase64(imagemTeste(8, 8, Qt::green, false)).left(40))},
        {"imagem grande demais", comImagem(pngBase64(QImage(2000, 10, QImage::Format_RGB32)))},
        {"quatro títulos de impressão", mexe([](QJsonObject& o) {
             // Only HeaderString changes and the other print settings stay valid. Four titles are
             // one too many, matching setHeaderString, which throws for index 4.
             QJsonObject p = o[QStringLiteral("PrinterProperties")].toObject();
             p[QStringLiteral("HeaderString")] = QJsonArray{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
             o[QStringLiteral("PrinterProperties")] = p;
         })},
    };
    LayoutGrelha l;
    // Starting from a filled layout matters: a reader that cleared or half-filled it before
    // refusing would show up in the comparison with antes.
    ASSERT_TRUE(l.LoadLayoutString(bom));
    const LayoutGrelha antes = l;
    // The cases above edit columns 0 to 2 and count on position 4 being out of range, so they hold
    // only while the fixture has three columns.
    ASSERT_EQ(antes.Columns.Count(), 3);
    for (const Caso& c : casos) {
        EXPECT_FALSE(l.LoadLayoutString(c.texto)) << c.nome;
        EXPECT_TRUE(l == antes) << c.nome;
    }
}

TEST(LayoutGrelha, CamposDeUmaVersaoMaisNovaSaoIgnorados) {
    const LayoutGrelha completo = layoutCompleto();
    QJsonObject o = objecto(completo.LayoutString());
    // Versao may rise freely. What shuts a reader out is VersaoLeitor, left as written here; the
    // refusal test above sets it to 2.
    o[QStringLiteral("Versao")] = 7;
    o[QStringLiteral("CardColumns")] = 3;
    o[QStringLiteral("Temas")] = QJsonObject{{QStringLiteral("Escuro"), true}};
    QJsonArray cs = o[QStringLiteral("Columns")].toArray();
    QJsonObject c = cs[0].toObject();
    // Unknown fields are planted at three levels, the layout, a column and the print settings,
    // since each is read from its own object.
    c[QStringLiteral("Gradiente")] = QJsonArray{1, 2};
    cs[0] = c;
    o[QStringLiteral("Columns")] = cs;
    QJsonObject p = o[QStringLiteral("PrinterProperties")].toObject();
    p[QStringLiteral("Duplex")] = true;
    o[QStringLiteral("PrinterProperties")] = p;

    LayoutGrelha l;
    ASSERT_TRUE(l.LoadLayoutString(texto(o)));
    esperaIgual(l, completo, "versão 7");
}

TEST(LayoutGrelha, FicheirosDeLayout) {
    QTemporaryDir pasta;
    const LayoutGrelha completo = layoutCompleto();
    const QString caminho = pasta.filePath(QStringLiteral("Lista.CFS"));

    // Over a longer file: the file ends up holding exactly the new text, under the name
    // given, with nothing else left in the folder.
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Far longer than the new text, so a save that overwrote without truncating would leave a
        // tail of x. The enclosing block closes the file before the save.
        f.write(QByteArray(200000, 'x'));
    }
    ASSERT_TRUE(completo.SaveLayoutFile(caminho));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), completo.LayoutString());
    f.close();
    // Hidden files are listed too, so a leftover temporary file would be noticed.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Lista.CFS")});

    // A write that cannot happen: false, and no file.
    const QString semPasta = pasta.filePath(QStringLiteral("nao-existe/Lista.CFS"));
    EXPECT_FALSE(completo.SaveLayoutFile(semPasta));
    EXPECT_FALSE(QFileInfo::exists(semPasta));
    EXPECT_FALSE(completo.SaveLayoutFile(pasta.path()));  // the path is a folder

    QFile invalido(pasta.filePath(QStringLiteral("invalido.CFS")));
    ASSERT_TRUE(invalido.open(QIODevice::WriteOnly));
    // The bytes FF and FE never occur in valid UTF-8, so the JSON around them is sound and only
    // the encoding is wrong. This needs "Documento" in the fixture's text: without it nothing is
    // replaced and the file would load.
    invalido.write(completo.LayoutString().toUtf8().replace("Documento", "Docum\xff\xfeto"));
    invalido.close();
    QFile vazio(pasta.filePath(QStringLiteral("vazio.CFS")));
    ASSERT_TRUE(vazio.open(QIODevice::WriteOnly));
    vazio.close();

    LayoutGrelha l;
    l.Columns.Add(QStringLiteral("Antes")).Width = 777;
    const LayoutGrelha antes = l;
    for (const QString& mau : {pasta.filePath(QStringLiteral("Lista")),  // no suffix is added
                               pasta.filePath(QStringLiteral("outro.CFS")), pasta.path(), invalido.fileName(), vazio.fileName()}) {
        EXPECT_FALSE(l.LoadLayoutFile(mau)) << mau.toStdString();
        EXPECT_TRUE(l == antes) << mau.toStdString();
    }
    // The same object that went through the refusals must still accept a good file.
    ASSERT_TRUE(l.LoadLayoutFile(caminho));
    EXPECT_TRUE(l == completo);
}

TEST(LayoutGrelha, BytesDoTexto) {
    // The bytes are little-endian with no byte order mark: € is U+20AC, hence AC 20, and U+1D11E
    // becomes the surrogate pair D834 DD1E, hence 34 D8 1E DD. The explicit lengths are needed
    // because a plain C string would end at its first zero byte.
    const struct Caso {
        const char* nome;
        QString texto;
        QByteArray bytes;
    } casos[] = {
        {"vazio", QString(), QByteArray()},
        {"latino", QStringLiteral("A{é"), QByteArray("A\0{\0\xe9\0", 6)},
        {"euro", QStringLiteral("€"), QByteArray("\xac\x20", 2)},
        {"fora do plano básico", QString::fromUtf8("\xf0\x9d\x84\x9e"), QByteArray("\x34\xd8\x1e\xdd", 4)},
        {"zero no meio", QString(QChar(0)) + QLatin1Char('a'), QByteArray("\0\0a\0", 4)},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(views::BytesLayout(c.texto), c.bytes) << c.nome;
        EXPECT_EQ(views::TextoLayout(c.bytes), c.texto) << c.nome;
    }
    // A stray last byte is no character.
    EXPECT_EQ(views::TextoLayout(QByteArray("A\0B", 3)), QStringLiteral("A"));
}

TEST(LayoutGrelha, ColunasPorIndicePosicaoEChave) {
    views::ColunasGrelha c;
    c.Add(QStringLiteral("Data"));
    c.Add(QStringLiteral("Cliente"));
    c.Add(QStringLiteral("Total"));
    c.Add(QStringLiteral("Estado"));
    // Spells the columns by position, from 1 to Count, so each move can be checked as one string.
    const auto ordem = [&] {
        QString s;
        for (int p = 1; p <= c.Count(); ++p) s += c.ItemPorPosicao(p).Key + QLatin1Char(' ');
        return s.trimmed();
    };
    ASSERT_EQ(ordem(), QStringLiteral("Data Cliente Total Estado"));
    c.setColPosition(4, 2);  // dragged left: the ones between shift right
    EXPECT_EQ(ordem(), QStringLiteral("Data Estado Cliente Total"));
    c.setColPosition(1, 3);  // dragged right: the ones between shift left
    EXPECT_EQ(ordem(), QStringLiteral("Estado Cliente Data Total"));
    // A target past the end is not an error: Cliente lands in the last place, 4, and those after
    // it move left.
    c.setColPosition(2, 99);
    EXPECT_EQ(ordem(), QStringLiteral("Estado Data Total Cliente"));
    // Indexes keep the creation order.
    EXPECT_EQ(c.Item(2).Key, QStringLiteral("Cliente"));
    EXPECT_EQ(c.Item(2).ColPosition(), 4);
    EXPECT_EQ(c.ItemPorPosicao(1).Index(), 4);
    // Keys in any letter case, as a driver gives field names in lower case.
    ASSERT_NE(c.Item(QStringLiteral("cliente")), nullptr);
    EXPECT_EQ(c.Item(QStringLiteral("ESTADO"))->Index(), 4);
    // Lookup by key answers a missing or empty key with null, whereas lookup by number throws when
    // out of range.
    EXPECT_EQ(c.Item(QStringLiteral("Morada")), nullptr);
    EXPECT_EQ(c.Item(QString()), nullptr);
    // Key uniqueness ignores letter case as well, so "TOTAL" clashes with "Total", and the failed
    // Add leaves the count at 4.
    EXPECT_THROW(c.Add(QStringLiteral("TOTAL")), platform::Failure);
    EXPECT_EQ(c.Count(), 4);
    // Indexes and positions start at 1, so with four columns 0 and 5 are the nearest values
    // outside.
    for (int fora : {0, 5, -1}) {
        EXPECT_THROW(c.Item(fora), platform::Failure) << fora;
        EXPECT_THROW(c.ItemPorPosicao(fora), platform::Failure) << fora;
    }
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    // Clear also restarts the numbering: the next column gets position 1, not 5.
    EXPECT_EQ(c.Add(QStringLiteral("Nova")).ColPosition(), 1);

    views::ChavesGrelha k;
    k.Add(3, 1);
    k.Add(1, -1);
    k.Add(5, 1, 1);   // in front
    k.Add(7, -1, 9);  // beyond the end: appended
    // Each entry reads place, column, direction. The columns go from 3 to 3 1, then 5 3 1 once 5
    // is put in front, then 5 3 1 7.
    EXPECT_EQ(mostra(k), QStringLiteral("1:5:1;2:3:1;3:1:-1;4:7:-1;"));
    EXPECT_THROW(k.Item(5), platform::Failure);

    views::PropriedadesImpressao p;
    // Print titles count from 1 as well: index 4 is too high for the header and 0 too low for the
    // footer.
    EXPECT_THROW(p.setHeaderString(4, QStringLiteral("x")), platform::Failure);
    EXPECT_THROW(p.FooterString(0), platform::Failure);
}
