#pragma once

namespace vexa::toolkit {

// With no session bus address in the environment, the D-Bus library starts a bus through
// dbus-launch (Debian's dbus-x11) the first time Qt asks for the session bus: as the first menu
// bar is made (for a desktop's global menu) and at the first text a widget shows (for screen
// readers). dbus-launch keeps the new bus's address in ~/.dbus/session-bus; where it cannot (a
// HOME that is missing, unwritable or a file), it ends the bus it has just started and sleeps 3 s
// before it answers, and the first window waited those 3 s for a bus that is gone. There the
// start of a bus is left out, and Qt goes on at once without one, as where dbus-launch is not
// installed. Called before the application object exists.
void leaveOutBusThatCannotLast();

} // namespace vexa::toolkit
