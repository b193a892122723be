// The user of the session.
#include "shell/cls2004UserFact.h"

cls2004UserFact& UserFact() {
    static cls2004UserFact user;
    return user;
}
