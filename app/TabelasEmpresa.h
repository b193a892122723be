// The one list of the libraries that register tables of the company database. The program,
// the administration command and the test programs call it before anything reads the schema.
#pragma once

// Registers every library's tables, in creation order; later calls do nothing.
void registaTabelasEmpresa();
