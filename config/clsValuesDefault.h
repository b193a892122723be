// Default values offered to the business engine: the default customer and the default
// warehouse (the first by code).
#pragma once

class clsValuesDefault {
public:
    int ClienteID = 0;  // set only by whoever uses it
    int ArmazemID = 0;  // IdArmazem of the default warehouse

    // Reads the first warehouse by code on a connection of its own. Never reports: every step is
    // tried even after a failure, and ArmazemID keeps its value when no warehouse could be read.
    // True when a warehouse was read.
    bool LoadValues();
};
