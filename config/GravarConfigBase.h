// The statement that writes the configuration back to table ConfigBase.
#pragma once

#include <QString>

class ConfigBase;

namespace config {

// "UPDATE ConfigBase SET ..." with every written column, valued as the column table says;
// no WHERE clause: every row of the table takes the values.
QString InstrucaoGravarConfigBase(const ConfigBase& cfg);

}  // namespace config
