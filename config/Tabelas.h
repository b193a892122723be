// The company database's tables of the configuration: ConfigBase, the parameter tables, the
// print models, and the warehouses its default values read.
#pragma once

namespace config {

// Adds this library's tables to the schema registry; later calls do nothing.
void registaTabelas();

}  // namespace config
