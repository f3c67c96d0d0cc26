#pragma once

// The distance filter of a track search, from the filter combo's text and the distance unit (0 kilometres,
// 1 miles, 2 nautical miles): whole numbers in double precision, fractions in single precision as the
// platform's other clients compute them (so that "0.01" miles gives the same 16 m everywhere).

#include <QString>

int GetDistanceFilterMeters(const QString& text, int unit);
