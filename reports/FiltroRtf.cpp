// The report engine's rich-text export filter: the pages' texts as an RTF document.
#include "reports/FiltrosExportacao.h"

#include "platform/Failure.h"
#include "reports/FicheiroSeguro.h"

#include <QStringList>

#include <algorithm>

namespace reports {

namespace {

[[noreturn]] void falha(const QString& descricao) { throw platform::Failure(ErroFicheiroExportacao, descricao); }

// RTF text: its control characters escaped, Latin-1 letters as \'hh (the document's code page
// 1252 agrees with Latin-1 there), anything beyond as \uN with "?" for readers without Unicode.
QByteArray escapaRtf(const QString& t) {
    QByteArray r;
    for (int k = 0; k < t.size(); ++k) {
        const char16_t c = t.at(k).unicode();
        if (c == '\\' || c == '{' || c == '}') {
            r += '\\';
            r += static_cast<char>(c);
        } else if (c == '\r') {
            if (k + 1 < t.size() && t.at(k + 1) == '\n') ++k;
            r += "\\line ";
        } else if (c == '\n') {
            r += "\\line ";
        } else if (c == '\t') {
            r += "\\tab ";
        } else if (c < 0x20) {
            continue;
        } else if (c < 0x80) {
            r += static_cast<char>(c);
        } else if (c >= 0xA0 && c <= 0xFF) {
            r += QStringLiteral("\\'%1").arg(static_cast<int>(c), 2, 16, QLatin1Char('0')).toLatin1();
        } else {
            r += "\\u" + QByteArray::number(static_cast<int>(static_cast<int16_t>(c))) + '?';
        }
    }
    return r;
}

QByteArray cabecalhoSeccao(const Pagina& pg) {
    QByteArray s = "\\sectd\\pgwsxn" + QByteArray::number(pg.Width) + "\\pghsxn" + QByteArray::number(pg.Height) +
                   "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0";
    if (pg.Width > pg.Height) s += "\\lndscpsxn";
    return s + '\n';
}

}  // namespace

void FiltroRtf::escreve(const Paginas& paginas) {
    // Fonts and colours of every text, for the document's tables.
    QStringList fontes;
    QList<QRgb> cores;
    for (int p = 0; p < paginas.Count(); ++p)
        for (const ItemPagina& i : paginas.Item(p)->Items) {
            if (i.Kind != ItemPagina::Texto) continue;
            if (!fontes.contains(i.Font.family())) fontes << i.Font.family();
            if (!cores.contains(i.ForeColor.rgb())) cores << i.ForeColor.rgb();
        }
    if (fontes.isEmpty()) fontes << QStringLiteral("Arial");

    const Pagina& primeira = *paginas.Item(0);
    QByteArray doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int f = 0; f < fontes.size(); ++f)
        doc += "{\\f" + QByteArray::number(f) + "\\fnil " + escapaRtf(fontes[f]) + ";}";
    doc += "}\n{\\colortbl;";
    for (const QRgb c : cores)
        doc += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
               QByteArray::number(qBlue(c)) + ';';
    doc += "}\n\\paperw" + QByteArray::number(primeira.Width) + "\\paperh" + QByteArray::number(primeira.Height) +
           "\\margl0\\margr0\\margt0\\margb0\n" + cabecalhoSeccao(primeira);

    for (int p = 0; p < paginas.Count(); ++p) {
        const Pagina& pg = *paginas.Item(p);
        if (p > 0) {
            const Pagina& antes = *paginas.Item(p - 1);
            // A new paper size starts a section of its own (which begins a new page); otherwise a
            // plain page break.
            if (antes.Width != pg.Width || antes.Height != pg.Height) doc += "\\sect" + cabecalhoSeccao(pg);
            else doc += "\\pard\\plain\\page\n";
        }
        const auto linhas = LinhasTexto(pg);
        if (linhas.empty()) continue;
        // The room above the first row, as a paragraph of exact height.
        const int topo = linhas.front().front()->Rect.top();
        if (topo > 0) doc += "\\pard\\plain\\sl-" + QByteArray::number(topo) + "\\slmult0\\fs2\\par\n";
        for (size_t l = 0; l < linhas.size(); ++l) {
            const auto& itens = linhas[l];
            const int alto = l + 1 < linhas.size() ? linhas[l + 1].front()->Rect.top() - itens.front()->Rect.top()
                                                   : itens.front()->Rect.height();
            QByteArray linha = "\\trowd\\trgaph0\\trleft" + QByteArray::number(itens.front()->Rect.left()) + "\\trrh-" +
                               QByteArray::number(std::max(1, alto));
            // Each cell runs from its text's left edge to the next text's (the last to its own
            // right edge), so the texts stand where they stood on the page.
            for (size_t k = 0; k < itens.size(); ++k) {
                const int fim = k + 1 < itens.size() ? itens[k + 1]->Rect.left()
                                                     : std::max(itens[k]->Rect.right() + 1, itens[k]->Rect.left() + 1);
                linha += "\\clvertalt\\cellx" + QByteArray::number(std::max(fim, itens[k]->Rect.left() + 1));
            }
            linha += '\n';
            for (const ItemPagina* i : itens) {
                const double pontos = i->Font.pointSizeF() > 0 ? i->Font.pointSizeF() : 10;
                linha += "\\pard\\plain\\intbl";
                linha += i->Alignment == AlinhaDireita ? "\\qr" : i->Alignment == AlinhaCentro ? "\\qc" : "\\ql";
                linha += "\\f" + QByteArray::number(std::max<qsizetype>(0, fontes.indexOf(i->Font.family()))) + "\\fs" +
                         QByteArray::number(qRound(pontos * 2)) + "\\cf" +
                         QByteArray::number(cores.indexOf(i->ForeColor.rgb()) + 1);
                if (i->Font.bold()) linha += "\\b";
                if (i->Font.italic()) linha += "\\i";
                if (i->Font.underline()) linha += "\\ul";
                linha += ' ' + escapaRtf(pg.TextoItem(*i)) + "\\cell\n";
            }
            doc += linha + "\\row\n";
        }
    }
    doc += "\\pard\\plain\\par\n}\n";

    if (FileName.isEmpty()) falha(QStringLiteral("Nome de ficheiro em falta"));
    FicheiroSeguro f(FileName);
    f.escreve(doc);
    f.conclui();
}

}  // namespace reports
