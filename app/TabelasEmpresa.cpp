// Every library's table registration, called in one place: a library's registration is an
// explicit call rather than a static object, which the linker would drop from a static library.
#include "app/TabelasEmpresa.h"

#include "accounts/Tabelas.h"
#include "catalogue/Tabelas.h"
#include "config/Tabelas.h"
#include "doctypes/Tabelas.h"
#include "documents/Tabelas.h"
#include "exchange/Tabelas.h"
#include "production/Tabelas.h"
#include "reports/Tabelas.h"
#include "shell/Tabelas.h"
#include "stock/Tabelas.h"
#include "views/Tabelas.h"

void registaTabelasEmpresa() {
    shell::registaTabelas();
    config::registaTabelas();
    doctypes::registaTabelas();
    accounts::registaTabelas();
    stock::registaTabelas();
    documents::registaTabelas();
    exchange::registaTabelas();
    views::registaTabelas();
    // Adds its columns to tables the libraries above registered.
    catalogue::registaTabelas();
    production::registaTabelas();
    reports::registaTabelas();
}
