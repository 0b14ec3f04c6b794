#pragma once

// What a sheet carries to be put on the map: plain data, no projection. The projection
// and the placing of stations live in core/geo.

namespace kestrova {

// JGD2011 latitude/longitude.
struct LatLon {
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    bool operator==(const LatLon&) const = default;
};

// JGD2011 plane-rectangular X/Y.
struct GridXY {
    double x = 0.0;  // north, metres
    double y = 0.0;  // east, metres
    bool operator==(const GridXY&) const = default;
};

// The north the bearings were read against.
enum class NorthReference { Magnetic, True, Grid };

enum class PositionKind { LatLon, PlaneXY };

struct Georeference {
    int station = 0;  // the reference station's point number
    PositionKind kind = PositionKind::LatLon;
    LatLon latLon;      // when kind is LatLon
    GridXY planeXY;     // when kind is PlaneXY ...
    int planeZone = 9;  // ... in this zone
    int zone = 9;       // the zone the stations are placed in
    NorthReference north = NorthReference::Magnetic;
    double declination = 0.0;  // degrees, east positive; used for magnetic north only

    bool operator==(const Georeference&) const = default;
};

}  // namespace kestrova
