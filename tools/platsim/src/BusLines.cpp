#include "BusLines.h"

namespace platsim {

std::string LineStartPoints() {
    return "North Station\nHarbour Gate\n";
}

std::string LineEndPoints() {
    return "Airport\nUniversity\n";
}

std::string LineVehicleTypes() {
    return "City bus\nArticulated bus\nMinibus\n";
}

}  // namespace platsim
