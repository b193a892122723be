// The installed factory of the exchange windows.
#include "shell/forms/JanelasTroca.h"

namespace {
JanelasTroca* gFabrica = nullptr;
}

JanelasTroca* janelasTroca() { return gFabrica; }
void setJanelasTroca(JanelasTroca* f) { gFabrica = f; }
