// The report tables in the schema registry: the company's e-mail address lists.
#pragma once

namespace reports {

// Registers table ListaMail and the upgrade that brings it to older company databases (a
// second call does nothing).
void registaTabelas();

}  // namespace reports
