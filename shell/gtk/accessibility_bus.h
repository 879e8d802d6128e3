// The accessibility bus, asked for early.
//
// Before it starts its first web process, WebKitGTK asks the session bus for the accessibility
// bus's address (org.a11y.Bus.GetAddress) and waits for the answer. Where no assistive
// technology started the bus launcher yet (a plain X session, a first GTK program), the session
// bus must start it first, and that wait (some 20 ms) sits between the first load and the web
// process. Asking as soon as the display is open lets the launcher start while the window is
// being built; the engine's own question then finds it running.
#pragma once

namespace shell::gtk {

// Sends the question from a short-lived thread; nobody waits for the answer. Does nothing
// without a session bus.
void ask_for_accessibility_bus_early();

}  // namespace shell::gtk
