#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <jsapi.h>

#include "engine/script/ScriptHeap.h"

namespace engine {
class ScriptingCore;
}

// The plugin manager's hooks (the functions of Zerv.plugins the host calls)
// and what the plugins put in their places. A plugin may put a function of
// its own in a hook's place that calls what it replaced (a wrapper); when
// the plugin is turned off, its code runs no more, so each of its wrappers
// must give way to what it replaced, or no plugin would be updated again.
//
// For each hook this keeps the chain of what has been in its place, the
// manager's own at the bottom: each link is a value (a function, a bound
// function, a proxy, an accessor pair, or nothing) with its owner (a
// plugin's id, or -1 for the manager's own) and the link below it (what it
// replaced). The owner of a value is the plugin whose file holds its code
// (a bound function's target's; a proxy's apply trap's, else its
// target's; an accessor's getter's, else its setter's), else the plugin
// whose call was running when it appeared, else the manager. A value of
// one plugin's code put in place by another's call (a library's wrapper
// around the caller's function) is of both: it gives way when either is
// turned off. Nothing here runs any script to learn it: only own data
// properties are read.
//
// The host looks at the hooks after each plugin is handed over, at the end
// of each call of a plugin's method through its handle, after each promise
// job (as the job's owner), and around each of its calls into the hooks. A
// value equal to a link lower down drops the links above it (a plugin put
// back what it replaced); several new values of one plugin in a row stay
// one link (its newest over what its first replaced).
// A chain holds at most MAX_LINKS_PER_PLUGIN links of one plugin (code of
// no plugin counted as one), so that plugins that put fresh wrappers in
// place by turns do not grow it without end, while any number of plugins
// that each wrap a hook once keep every link: past it that plugin's oldest
// link is forgotten, told once in the log.
//
// Giving back a plugin's links (when it is turned off, and whenever a link
// of a plugin already off is noted): a link on top is replaced in
// Zerv.plugins by the link below it, defined back as it was; the value of
// every link gives way to the function of the link below (see
// ScriptingCore::giveWay: whoever holds it, a wrapper above it, calls
// through it as the call was made) and lets go of what its closures kept,
// and leaves the chain. Where a link cannot give way (an accessor below a
// wrapper: what its getter gave that wrapper is not known; a property that
// cannot be defined back) it stays, and a hook call resolves to what is
// below it, passing by what stands above it; the place is told. A hook
// call never resolves to a value of a plugin turned off.
//
// A plugin may also put something of its own in the place of Zerv or of
// the manager (a proxy of it, say): it is noted with its owner (its traps'
// file's, else the plugin whose call was running), the hooks are still
// noted on the manager, and calls go through what is in place until the
// plugin is turned off, when the object it covered is put back. Where no
// plugin put it there, Zerv and Zerv.plugins are looked at only as data
// properties holding ordinary objects (no getter or trap runs); otherwise
// nothing is noted and the hooks are called as they are found. Main
// thread only.
class JsPluginHooks {
public:
    static constexpr std::array<const char*, 5> NAMES = {"updatePlugins", "unloadPlugins", "setLocalePlugins",
                                                         "getPluginInternals", "setPluginInternals"};
    static constexpr size_t MAX_LINKS_PER_PLUGIN = 8;
    using IsOff = std::function<bool(int)>;
    // A place ("Zerv.plugins.updatePlugins", "Zerv.plugins", "Zerv") a
    // plugin's own could not be given back in, with the plugin.
    using NotGivenBack = std::vector<std::pair<int, std::string>>;

    explicit JsPluginHooks(IsOff isOff);
    ~JsPluginHooks();
    JsPluginHooks(const JsPluginHooks&) = delete;
    JsPluginHooks& operator=(const JsPluginHooks&) = delete;

    // Forgets every chain; the next look notes what is in place as the
    // manager's own.
    void reset();
    // Notes what is in each hook's place; `running` is the plugin whose
    // call was running when it appeared (-1: none). A link of a plugin
    // already off is given back at once: what could not be is returned.
    NotGivenBack look(engine::ScriptingCore* core, int running);
    // Gives back each link and place of the plugin, turned off: the places
    // it could not give back in.
    std::vector<std::string> giveBack(engine::ScriptingCore* core, int plugin);

    enum class Found {
        // `function` holds what to call, `plugins` the manager.
        Function,
        // The hook resolves to nothing callable (or its getter failed,
        // reported).
        Missing,
        // The hooks are not looked at: call the hook as it is found.
        NotLooked,
    };
    // What to call for the hook `name`, looked at just before: the value in
    // its place, or, where that is a turned-off plugin's, the first link
    // below it that is not (a getter of a live link runs).
    Found resolve(engine::ScriptingCore* core, const char* name, JS::MutableHandleValue plugins,
                  JS::MutableHandleValue function);
    // How many links the hook's chain holds (the manager's own counted).
    size_t links(std::string_view name) const;

    // Marks a host call into the hooks while it lives: the looks made in it
    // take the manager found at its start rather than looking it up again.
    class CallScope {
    public:
        explicit CallScope(JsPluginHooks& hooks) : _hooks(hooks) { ++_hooks._callDepth; }
        ~CallScope() { --_hooks._callDepth; }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        JsPluginHooks& _hooks;
    };

private:
    struct Link;
    struct Chain;
    // Zerv on the global, the manager on Zerv: the ordinary object noted in
    // each place as it was defined, and what a plugin put over it.
    struct Place {
        std::unique_ptr<engine::ScriptHeapObject> own;
        unsigned attributes = 0;
        std::unique_ptr<Link> placed;
    };
    static constexpr size_t ZERV_PLACE = 0;
    static constexpr size_t MANAGER_PLACE = 1;
    static constexpr size_t PLACES = 2;
    static constexpr std::array<const char*, PLACES> PLACE_NAMES = {"Zerv", "Zerv.plugins"};

    // Whether a manager is looked at (and the ids to look with are made).
    bool isLooking() const;
    bool ensureIds(JSContext* cx);
    JSObject* managerNoted() const;
    // Notes what is in a place (found there) where a plugin put something
    // of its own over the object noted: whether one is (`fresh`: noted now).
    bool notePlace(engine::ScriptingCore* core, Place& place,
                   JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>>& found, int running, bool& fresh);
    bool givePlaceBack(engine::ScriptingCore* core, size_t index);
    // Whether a live plugin's own is over Zerv or the manager.
    bool isPlacedOver() const;
    void noteHook(engine::ScriptingCore* core, JS::HandleObject manager, size_t hook, int running,
                  NotGivenBack& failed);
    void push(Chain& chain, Link link, size_t hook);
    int ownerOf(engine::ScriptingCore* core, JS::Handle<JS::PropertyDescriptor> desc) const;
    // The plugin turned off that the link is of (its code's or the one
    // that put it in place), or -1.
    int offPlugin(const Link& link) const;
    bool giveBackLink(engine::ScriptingCore* core, size_t hook, size_t index);
    // The function calls of a link go to, found without running a getter
    // (null for an accessor's).
    JSObject* functionOf(engine::ScriptingCore* core, size_t hook, const Link& link) const;
    bool passOn(engine::ScriptingCore* core, size_t hook, const Link& link, const Link& below) const;
    // For an accessor: what its getter gave gives way to the link below;
    // `assigned` is what was last assigned through its setter, where that
    // is a live plugin's function.
    bool passOnAccessor(engine::ScriptingCore* core, size_t hook, const Link& link, const Link& below,
                        std::optional<Link>& assigned) const;
    bool restore(JSContext* cx, size_t hook, const Link& below) const;

    IsOff _isOff;
    std::vector<Chain> _chains;
    // Zerv and the manager the chains are of.
    std::array<Place, PLACES> _places;
    // "Zerv", "plugins" and the hooks' names, pinned, for the context they
    // were made in.
    std::vector<std::unique_ptr<engine::ScriptHeap<JS::PropertyKey>>> _ids;
    JSContext* _idsContext = nullptr;
    int _callDepth = 0;
};
