// The engine's services that higher libraries install into lower ones, installed in one place:
// the program's start-up does it before any posting.
#pragma once

// Installs the production side of the stock postings (stock issued to and received from
// production phases, and their undo).
void instalaServicosMotor();
