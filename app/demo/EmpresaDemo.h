// The demo company: what a head office that works with sales posts has (its taxpayer number,
// warehouses, products, customers and entities, the document types a post sends with options that
// really move stock, entries and cash, a bank account and cash registers, opening stock), and the
// program folder's exchange files (SedeKV.txt, the lists of types, a sample post's file and an
// export file for the posts).
#pragma once

#include "app/demo/PostoSintetico.h"
#include "platform/Db.h"

#include <QString>

namespace demo {

// The demo company's master data: its counts, its types in the order the import needs them
// (delivery notes before the invoices made from them), its products kept by lot and by weight.
EmpresaSintetica empresaDemo();

// The sample post's file of the demo: a few hundred documents over a week.
PostoSintetico postoDemo();

// The type of the opening stock, which a post does not send.
inline const QString TipoExistenciasIniciais = QStringLiteral("EI");

enum class EstadoDemo {
    Preparada,     // this run wrote the demo company
    JaPreparada,   // the company was the demo already: nothing changed
    DadosProprios  // the company has data of its own: nothing changed
};

// Prepares the company database of cn as the demo company, in one transaction, unless it already
// is the demo or holds data of its own (products, customers, entities, warehouses, document types,
// documents or accounts). The opening stock is a document posted through the document engine, as
// the session's user (UserFact). Raises platform::Failure.
EstadoDemo preparaEmpresaDemo(platform::Connection& cn);

// Reads back the master data of a company the demo set-up (or gravaEmpresaSintetica) wrote, for
// writing a post's file that fits it: its counts, ids, types and taxpayer number. False, with the
// reason in motivo, when the company has no such data.
bool leEmpresaSintetica(platform::Connection& cn, EmpresaSintetica& empresa, QString& motivo);

// The program folder's exchange files, each written only when missing: SedeKV.txt (the posts'
// files are SQLite files), ImportSede.txt and ExportSede.txt (the demo's types), the sample post's
// file posto/DadosPosto.mdb and the export file DadosSede.mdb (empty, with its stamp table); and
// the settings of the post's file when none is stored. Returns the files it wrote. Raises
// platform::Failure.
QStringList preparaPastaDemo(const QString& pasta, const EmpresaSintetica& empresa);

// Creates an export file for the posts at caminho: an empty SQLite file whose stamp table
// INFOEXPORT has no row yet (the first export). Raises platform::Failure.
void criaFicheiroExportacao(const QString& caminho);

}  // namespace demo
