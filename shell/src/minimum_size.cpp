/*
 * Caps each wanted side at the work area less the frame: 1200 wanted on 1000 with a frame of 10
 * gives 990.
 */
#include "minimum_size.h"

#include <algorithm>

namespace shell {

LogicalSize clamp_minimum_to_work_area(LogicalSize wanted, const Rect& work_area,
                                       LogicalSize frame) {
  const double room_w = std::max(1.0, work_area.width - std::max(0.0, frame.width));
  const double room_h = std::max(1.0, work_area.height - std::max(0.0, frame.height));
  return {std::max(1.0, std::min(wanted.width, room_w)),
          std::max(1.0, std::min(wanted.height, room_h))};
}

}  // namespace shell
