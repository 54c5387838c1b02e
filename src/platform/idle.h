// The platform's side of the idle rule, private to the platform: the mouse driver and the key
// buffer report here whenever a host event really changed something, so that the poll that took
// the event does not count as an idle one.
#pragma once

// A posted pointer move, button change or key changed the input state.
void NoteHostEvent();
