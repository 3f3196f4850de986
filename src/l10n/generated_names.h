#pragma once

#include <QString>

namespace dv {

// Names the application gives records it makes for the user: written in the
// interface language of the moment they are made, and kept as they are after
// that (they are the user's data from then on, free to rename).

// The owner that stands for the office itself: "منشأتي" / "My company".
QString defaultOwnerName(bool english);
// The floors and apartments of a new building: "دور 1" / "Floor 1", "شقة 1" / "Apt 1".
QString generatedFloorName(int number, bool english);
QString generatedApartmentName(int number, bool english);
// The one unit of a property that is not a building: "الوحدة الرئيسية" / "Main unit".
QString mainUnitName(bool english);

}  // namespace dv
