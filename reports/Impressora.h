// The report's printer: the system's default printer as the report sees it (device name,
// orientation, paper and printable sizes in twips), or an A4 page standing in for it when the
// system has none, so that pages can still be made, previewed and written to PDF.
#pragma once

#include <QString>

#include <functional>

class QPrinter;

namespace reports {

class Paginas;

class Impressora {
public:
    // The system's default printer, or the A4 stand-in.
    Impressora();
    // The A4 page alone, without asking the system (the stand-in it gives when it has no printer).
    static Impressora A4();

    static constexpr int LarguraA4 = 11906;
    static constexpr int AlturaA4 = 16838;

    QString DeviceName;
    int Orientation = 1;  // 1 portrait, 2 landscape
    // A file that stands for the printer: printing writes the pages there as PDF.
    QString OutputFile;

    // False when the system has no printer and the A4 page stands in (an output file still
    // receives prints).
    bool Exists() const { return existe_; }
    // The paper as the orientation turns it, and its printable height (twips).
    int PaperWidth() const { return Orientation == 2 ? altura_ : largura_; }
    int PaperHeight() const { return Orientation == 2 ? largura_ : altura_; }
    int PrintableHeight() const { return Orientation == 2 ? imprimivelLargura_ : imprimivelAltura_; }
    // The paper held upright (portrait width and height); the printable area becomes the whole sheet.
    void setPaperSize(int largura, int altura);

private:
    struct SemSistema {};
    explicit Impressora(SemSistema) {}
    bool existe_ = false;
    int largura_ = LarguraA4;
    int altura_ = AlturaA4;
    int imprimivelLargura_ = LarguraA4;
    int imprimivelAltura_ = AlturaA4;
};

// What a print request tells when the system has no printer.
QString TextoSemImpressora();

// Prints pages on a report's printer: its output file as PDF when it has one, else its device;
// with prompt the program's print dialog comes first (printer and pages). False with the reason
// in erro; false with erro empty when the dialog was cancelled. Without a printer (and no output
// file) it fails saying so.
bool ImprimeEm(const Impressora& impressora, const Paginas& paginas, const QString& documento, bool prompt,
               QString& erro);

// The print dialog the program shows before printing with a prompt: it sets up the printer,
// may narrow the pages to print (1..n, both ends included) and answers false when the user
// cancels. The forms install it; without one a prompt prints every page at once.
using DialogoImpressao = std::function<bool(QPrinter& impressora, int paginas, int& de, int& ate)>;
void setDialogoImpressao(DialogoImpressao dialogo);
const DialogoImpressao& dialogoImpressao();

}  // namespace reports
