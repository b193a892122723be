// A report: named sections with their controls, a data source read forward only, the printer
// and margins, the events, the table of contents; it generates its pages (a display list each)
// row by row and prints them.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"
#include "reports/Conteudos.h"
#include "reports/Impressora.h"
#include "reports/Pagina.h"
#include "reports/Seccao.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace reports {

class Gerador;

class Relatorio {
public:
    // The sections in print order: ReportHeader, PageHeader, GroupHeader1..GroupHeader6, Detail,
    // GroupFooter6..GroupFooter1, PageFooter, ReportFooter.
    Relatorio();
    virtual ~Relatorio();
    Relatorio(const Relatorio&) = delete;
    Relatorio& operator=(const Relatorio&) = delete;

    QString Caption;

    // nullptr when the report has no section of that name (letter case aside).
    Seccao* Sections(const QString& nome);
    int SectionCount() const { return static_cast<int>(seccoes_.size()); }
    Seccao& Section(int i) { return seccoes_.at(static_cast<size_t>(i)); }
    Seccao& ReportHeader() { return seccoes_[0]; }
    Seccao& PageHeader() { return seccoes_[1]; }
    Seccao& GroupHeader(int nivel) { return seccoes_[static_cast<size_t>(1 + nivel)]; }
    Seccao& Detail() { return seccoes_[8]; }
    Seccao& GroupFooter(int nivel) { return seccoes_[static_cast<size_t>(15 - nivel)]; }
    Seccao& PageFooter() { return seccoes_[15]; }
    Seccao& ReportFooter() { return seccoes_[16]; }

    // The page: the printer's paper, the margins and the print width (twips); a print width of 0
    // is the paper's width less the side margins.
    Impressora Printer;
    int TopMargin = 1440;
    int BottomMargin = 1440;
    int LeftMargin = 1440;
    int RightMargin = 1440;
    int PrintWidth = 0;

    // The data: a connection string and the SQL (a connection of the report's own is opened
    // for the run), or the caller's open connection, or rows the caller already holds. Rows are
    // read forward only, a page of the server's cursor at a time. What kind of value a field
    // holds (a number column's values are numbers or not; a text column's are texts) is the
    // query's description of it; rows held in memory may come with the description of the query
    // that read them (Connection::describe), else each value's own kind says it.
    QString ConnectionString;
    QString Source;
    platform::Connection* Connection = nullptr;
    void setDataRows(std::vector<platform::Record> linhas, QSqlRecord campos = {});
    // How an average is rounded to its four decimals.
    platform::Rounding AverageRounding = platform::Rounding::HalfUp;

    // Events: when the run starts; before the first row is read (the data may still be set
    // here). Each section has its own format event (Seccao::Format).
    std::function<void(Relatorio&)> Initialize;
    std::function<void(Relatorio&)> DataInitialize;

    // The table of contents of the last run. AddContents, called while a section is being
    // formatted, links the entry to the page where that section prints; elsewhere to the page
    // being made.
    Conteudos TOC;
    void AddContents(const QString& texto);

    // The pages made so far (all of them once the run has finished).
    Paginas Pages;

    // Generates every page. False when the run failed: the reason (with the database's
    // description) is in ErrorText, and the pages made until then stay.
    bool Run();
    // The same in steps, for a viewer that shows the first pages while the rest are made: Start
    // begins a run, Step goes on for at most the rows given and answers whether more is left.
    bool Start();
    bool Step(int linhas);
    bool Running() const { return static_cast<bool>(gerador_); }
    bool Failed() const { return !ErrorText.isEmpty(); }
    QString ErrorText;

    // Prints every page (the report is run first when it has no pages). With prompt, the
    // program's print dialog comes first (printer and pages); a cancelled dialog prints nothing
    // and answers false with no error. Without a printer (and no output file) it fails saying so.
    bool PrintReport(bool prompt);

private:
    friend class Gerador;
    std::deque<Seccao> seccoes_;
    std::vector<platform::Record> linhas_;
    QSqlRecord campos_;
    bool temLinhas_ = false;
    std::unique_ptr<Gerador> gerador_;
};

}  // namespace reports
