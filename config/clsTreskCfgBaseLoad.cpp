// Loading the document manager's settings from its database.
#include "config/clsTreskCfgBase.h"

// Until the reading of the document manager's tables is written, its settings keep the
// values of Inicializar.
void clsTreskCfgBase::LoadConfig() {}
