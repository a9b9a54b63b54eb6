#pragma once

namespace engine {

// Registers the binding modules with the script host, in this order: the
// engine module (cc with its nodes, layers and labels), the hand-written
// module (jsb, require) and local storage (sys.localStorage). Called once
// after the host is made and before ScriptingCore::start; returns 1.
int js_module_register();

}  // namespace engine
