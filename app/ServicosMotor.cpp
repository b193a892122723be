// The engine's services installed at the program's start-up.
#include "app/ServicosMotor.h"

#include "production/MovimentosProducao.h"

void instalaServicosMotor() { production::InstalaProducao(); }
