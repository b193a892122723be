// The company database's tables of the configuration: ConfigBase, the parameter tables, the
// print models, and the warehouses its default values read.
#pragma once

namespace platform {
class Connection;
}

namespace config {

// Adds this library's tables and schema upgrades to the schema registry; later calls do nothing.
void registaTabelas();

// The first values of ConfigBase's later columns, written only into rows that have none yet (a
// value another program's users saved since is kept): the period 30 days, no reservations by
// date, no margin control. The upgrade and the load's own repairs both fill through these.
void preenchePeriodoDias(platform::Connection& cn);
void preencheReservasData(platform::Connection& cn);
void preencheMargens(platform::Connection& cn);

}  // namespace config
