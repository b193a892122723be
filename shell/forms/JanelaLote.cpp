// The installed opener of the batch and edition dialog.
#include "shell/forms/JanelaLote.h"

namespace {
JanelaLote* gJanela = nullptr;
}

JanelaLote* janelaLote() { return gJanela; }
void setJanelaLote(JanelaLote* j) { gJanela = j; }
