// The four print margins of the configuration objects: those of the user of the session.
#pragma once

#include "shell/cls2004UserFact.h"

class MargensUtilizador {
public:
    float BottomMargin() const { return UserFact().BottomMargin; }
    void setBottomMargin(float vData) { UserFact().BottomMargin = vData; }
    float TopMargin() const { return UserFact().TopMargin; }
    void setTopMargin(float vData) { UserFact().TopMargin = vData; }
    float RightMargin() const { return UserFact().RightMargin; }
    void setRightMargin(float vData) { UserFact().RightMargin = vData; }
    float LeftMargin() const { return UserFact().LeftMargin; }
    void setLeftMargin(float vData) { UserFact().LeftMargin = vData; }
};
