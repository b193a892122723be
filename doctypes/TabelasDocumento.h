// The company database's document tables: headers (Documento) and their lines (LinhaDocumento).
#pragma once

namespace doctypes {

// Adds Documento and LinhaDocumento to the schema registry; called by registaTabelas().
void registaTabelasDocumento();

}  // namespace doctypes
