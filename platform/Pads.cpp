// Gamepad slots: lowest free slot on arrival, freed on departure.
#include "platform/Pads.h"

// Assigns a small fixed set of slots to device ids, with SlotOf as the lookup behind both changes.
// Attaching a device that already holds a slot returns that slot, so one device never fills two.
// Detach clears only the used flag and leaves the old id behind, so an id means something only
// while its flag is set.
int PadSlots::Attach(int64_t device) {
  const int existing = SlotOf(device);
  if (existing >= 0) return existing;
  for (int slot = 0; slot < PadSlotCount; ++slot) {
    if (used_[slot]) continue;
    used_[slot] = true;
    device_[slot] = device;
    return slot;
  }
  return -1;
}

int PadSlots::Detach(int64_t device) {
  const int slot = SlotOf(device);
  if (slot >= 0) used_[slot] = false;
  return slot;
}

int PadSlots::SlotOf(int64_t device) const {
  for (int slot = 0; slot < PadSlotCount; ++slot)
    if (used_[slot] && device_[slot] == device) return slot;
  return -1;
}
