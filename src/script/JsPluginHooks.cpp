#include "script/JsPluginHooks.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include <js/CallAndConstruct.h>
#include <js/PropertyAndElement.h>
#include <js/PropertyDescriptor.h>
#include <js/Proxy.h>
#include <js/String.h>
#include <jsfriendapi.h>

#include "engine/base/Log.h"
#include "engine/script/ScriptingCore.h"

namespace {

// The ids kept: Zerv, Zerv.plugins, then the hooks in the order of NAMES.
constexpr size_t ZERV_ID = 0;
constexpr size_t PLUGINS_ID = 1;
constexpr size_t FIRST_HOOK_ID = 2;
// The reserved slot of a scripted proxy that holds its handler object.
constexpr size_t PROXY_HANDLER_SLOT = 0;

using Descriptor = JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>>;

// The owner of the code a value runs when called (see ScriptCodeOwner).
int ownerOfCallable(engine::ScriptingCore* core, JS::HandleValue value) {
    return core->ownerOfFunction(value);
}

// The owner of the first trap of a scripted proxy's handler whose code is a
// plugin's file's, read without running any script (-1: none).
int ownerOfTraps(engine::ScriptingCore* core, JSObject* proxy) {
    static constexpr const char* TRAPS[] = {"get",
                                            "set",
                                            "has",
                                            "apply",
                                            "construct",
                                            "defineProperty",
                                            "deleteProperty",
                                            "getOwnPropertyDescriptor",
                                            "ownKeys",
                                            "getPrototypeOf",
                                            "setPrototypeOf",
                                            "isExtensible",
                                            "preventExtensions"};
    const JS::Value& slot = js::GetProxyReservedSlot(proxy, PROXY_HANDLER_SLOT);
    if (!slot.isObject() || js::IsProxy(&slot.toObject())) return -1;
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject handler(cx, &slot.toObject());
    for (const char* name : TRAPS) {
        Descriptor trap(cx);
        if (!JS_GetOwnPropertyDescriptor(cx, handler, name, &trap)) {
            JS_ClearPendingException(cx);
            return -1;
        }
        if (trap.isNothing() || !trap->isDataDescriptor()) continue;
        JS::RootedValue function(cx, trap->value());
        const int owner = ownerOfCallable(core, function);
        if (owner >= 0) return owner;
    }
    return -1;
}

unsigned attributesOf(const JS::PropertyDescriptor& desc) {
    unsigned attributes = 0;
    if (desc.enumerable()) attributes |= JSPROP_ENUMERATE;
    if (!desc.configurable()) attributes |= JSPROP_PERMANENT;
    if (desc.isDataDescriptor() && !desc.writable()) attributes |= JSPROP_READONLY;
    return attributes;
}

}  // namespace

struct JsPluginHooks::Link {
    enum class Kind { Absent, Data, Accessor };
    Kind kind = Kind::Absent;
    // A data property's value; an accessor's getter and setter (null where
    // it has none).
    std::unique_ptr<engine::ScriptHeapValue> value;
    std::unique_ptr<engine::ScriptHeapObject> getter;
    std::unique_ptr<engine::ScriptHeapObject> setter;
    unsigned attributes = 0;
    // The plugin whose code it is, and the one whose call put it in place
    // where that is another (a library's wrapper around a plugin's
    // function, put in place by the plugin's call of the library).
    int owner = -1;
    int installer = -1;
    // Its plugin is off and it could not give way: the calls go below it.
    bool stuck = false;

    static Link of(const mozilla::Maybe<JS::PropertyDescriptor>& desc) {
        Link link;
        if (desc.isNothing()) return link;
        link.attributes = attributesOf(*desc);
        if (desc->isAccessorDescriptor()) {
            link.kind = Kind::Accessor;
            link.getter =
                std::make_unique<engine::ScriptHeapObject>(desc->hasGetter() ? desc->getter() : nullptr);
            link.setter =
                std::make_unique<engine::ScriptHeapObject>(desc->hasSetter() ? desc->setter() : nullptr);
        } else {
            link.kind = Kind::Data;
            link.value = std::make_unique<engine::ScriptHeapValue>(desc->value());
        }
        return link;
    }

    bool isSame(const mozilla::Maybe<JS::PropertyDescriptor>& desc) const {
        if (desc.isNothing()) return kind == Kind::Absent;
        if (desc->isAccessorDescriptor()) {
            return kind == Kind::Accessor &&
                   getter->get() == (desc->hasGetter() ? desc->getter() : nullptr) &&
                   setter->get() == (desc->hasSetter() ? desc->setter() : nullptr);
        }
        return kind == Kind::Data && value->get() == desc->value();
    }

    // The function calls of this link go to, where it is a data property
    // holding one (null otherwise).
    JSObject* callable() const {
        if (kind != Kind::Data || !value->get().isObject()) return nullptr;
        JSObject* object = &value->get().toObject();
        return JS::IsCallable(object) ? object : nullptr;
    }
};

struct JsPluginHooks::Chain {
    // Bottom (the manager's own) first: each link's below is the one before.
    std::vector<Link> links;
    bool toldFull = false;
};

JsPluginHooks::JsPluginHooks(IsOff isOff) : _isOff(std::move(isOff)), _chains(NAMES.size()) {}

JsPluginHooks::~JsPluginHooks() = default;

bool JsPluginHooks::isLooking() const {
    return managerNoted() && _ids.size() == FIRST_HOOK_ID + NAMES.size();
}

JSObject* JsPluginHooks::managerNoted() const {
    const Place& place = _places[MANAGER_PLACE];
    return place.own ? place.own->get() : nullptr;
}

void JsPluginHooks::reset() {
    for (Chain& chain : _chains) chain = Chain();
    for (Place& place : _places) place = Place();
}

size_t JsPluginHooks::links(std::string_view name) const {
    for (size_t hook = 0; hook < NAMES.size(); ++hook)
        if (name == NAMES[hook]) return _chains[hook].links.size();
    return 0;
}

bool JsPluginHooks::ensureIds(JSContext* cx) {
    if (_idsContext == cx && !_ids.empty() && !_ids.front()->get().isVoid()) return true;
    _ids.clear();
    _idsContext = nullptr;
    std::vector<const char*> names = {"Zerv", "plugins"};
    names.insert(names.end(), NAMES.begin(), NAMES.end());
    for (const char* name : names) {
        JSString* atom = JS_AtomizeAndPinString(cx, name);
        if (!atom) {
            JS_ClearPendingException(cx);
            _ids.clear();
            return false;
        }
        _ids.push_back(
            std::make_unique<engine::ScriptHeap<JS::PropertyKey>>(JS::PropertyKey::fromPinnedString(atom)));
    }
    _idsContext = cx;
    return true;
}

namespace {

// The ordinary object a data property holds (null for anything else).
JSObject* ordinaryObjectIn(const mozilla::Maybe<JS::PropertyDescriptor>& desc) {
    if (desc.isNothing() || !desc->isDataDescriptor() || !desc->value().isObject()) return nullptr;
    JSObject* object = &desc->value().toObject();
    return js::IsProxy(object) ? nullptr : object;
}

}  // namespace

JsPluginHooks::NotGivenBack JsPluginHooks::look(engine::ScriptingCore* core, int running) {
    NotGivenBack failed;
    JSContext* cx = core ? core->getGlobalContext() : nullptr;
    if (!cx) return failed;
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    // A call ending with an exception on its way out is looked at after it
    // too: the exception is kept aside.
    std::optional<JS::AutoSaveExceptionState> saved;
    if (JS_IsExceptionPending(cx)) saved.emplace(cx);
    if (!ensureIds(cx)) {
        reset();
        return failed;
    }
    // Zerv on the global, then the manager on Zerv: the ordinary object
    // in each place, or the one noted there where a plugin put something
    // of its own over it.
    JS::RootedObject holder(cx, global);
    for (size_t index = 0; index < PLACES; ++index) {
        Descriptor found(cx);
        if (!JS_GetOwnPropertyDescriptorById(
                cx, holder, _ids[index == ZERV_PLACE ? ZERV_ID : PLUGINS_ID]->handle(), &found)) {
            JS_ClearPendingException(cx);
            found.set(mozilla::Nothing());
        }
        Place& place = _places[index];
        JS::RootedObject object(cx, ordinaryObjectIn(found.get()));
        bool fresh = false;
        if (notePlace(core, place, found, running, fresh)) {
            // A plugin's own over it: what goes through a proxy without a
            // trap of its own lands on the object noted. One of a plugin
            // already off is given back at once.
            object = place.own->get();
            if (fresh && _isOff(place.placed->owner)) {
                const int owner = place.placed->owner;
                if (!givePlaceBack(core, index)) failed.emplace_back(owner, PLACE_NAMES[index]);
            }
        } else if (_callDepth > 0 && place.own && place.own->get()) {
            object = place.own->get();
        }
        if (!object) {
            // Nothing to look at: the hooks are called as they are found.
            reset();
            return failed;
        }
        if (!place.own || place.own->get() != object) {
            // Another one: what was noted of the one before (and below it)
            // is of no use.
            for (Chain& chain : _chains) chain = Chain();
            for (size_t below = index; below < PLACES; ++below) _places[below] = Place();
            place.own = std::make_unique<engine::ScriptHeapObject>(object.get());
            place.attributes = found.isSome() ? attributesOf(*found) : 0;
        }
        holder = object;
    }
    JS::RootedObject manager(cx, holder);
    for (size_t hook = 0; hook < NAMES.size(); ++hook) noteHook(core, manager, hook, running, failed);
    return failed;
}

bool JsPluginHooks::notePlace(engine::ScriptingCore* core, Place& place, Descriptor& found, int running,
                              bool& fresh) {
    const bool ownInPlace =
        place.own && place.own->get() && ordinaryObjectIn(found.get()) == place.own->get();
    if (!place.own || !place.own->get() || ownInPlace) {
        place.placed.reset();
        return false;
    }
    if (place.placed && place.placed->isSame(found.get())) return true;
    Link link = Link::of(found.get());
    if (found.isSome()) {
        JSContext* cx = core->getGlobalContext();
        JS::Rooted<JS::PropertyDescriptor> desc(cx, *found);
        link.owner = ownerOf(core, desc);
        if (link.owner < 0 && found->isDataDescriptor() && found->value().isObject() &&
            js::IsScriptedProxy(&found->value().toObject()))
            link.owner = ownerOfTraps(core, &found->value().toObject());
    }
    if (link.owner < 0) link.owner = running;
    if (link.owner < 0) {
        // Not a plugin's doing (the host's own start-up, say): one of its
        // own, if it is an ordinary object.
        place.placed.reset();
        return false;
    }
    place.placed = std::make_unique<Link>(std::move(link));
    fresh = true;
    return true;
}

bool JsPluginHooks::givePlaceBack(engine::ScriptingCore* core, size_t index) {
    Place& place = _places[index];
    if (!place.own || !place.own->get()) return false;
    JSContext* cx = core->getGlobalContext();
    // The manager's place is on the Zerv noted, not on what is over it.
    JS::RootedObject holder(cx, core->getGlobalObject());
    if (index == MANAGER_PLACE) {
        const Place& zerv = _places[ZERV_PLACE];
        if (!zerv.own || !zerv.own->get()) return false;
        holder = zerv.own->get();
    }
    JS::Rooted<JS::PropertyDescriptor> desc(
        cx, JS::PropertyDescriptor::Data(JS::ObjectValue(*place.own->get()), place.attributes));
    JS::RootedId id(cx, _ids[index == ZERV_PLACE ? ZERV_ID : PLUGINS_ID]->get());
    JS::ObjectOpResult result;
    const bool ok = JS_DefinePropertyById(cx, holder, id, desc, result);
    if (!ok) JS_ClearPendingException(cx);
    if (!ok || !result.ok()) return false;
    place.placed.reset();
    return true;
}

bool JsPluginHooks::isPlacedOver() const {
    return std::any_of(_places.begin(), _places.end(),
                       [this](const Place& place) { return place.placed && !_isOff(place.placed->owner); });
}

void JsPluginHooks::noteHook(engine::ScriptingCore* core, JS::HandleObject manager, size_t hook, int running,
                             NotGivenBack& failed) {
    JSContext* cx = core->getGlobalContext();
    Descriptor desc(cx);
    if (!JS_GetOwnPropertyDescriptorById(cx, manager, _ids[FIRST_HOOK_ID + hook]->handle(), &desc)) {
        JS_ClearPendingException(cx);
        return;
    }
    Chain& chain = _chains[hook];
    if (!chain.links.empty() && chain.links.back().isSame(desc.get())) return;
    // Back to what a link replaced: the links above it are gone.
    for (size_t index = chain.links.size(); index-- > 0;) {
        if (chain.links[index].isSame(desc.get())) {
            chain.links.resize(index + 1);
            return;
        }
    }
    Link link = Link::of(desc.get());
    if (desc.isSome()) {
        JS::Rooted<JS::PropertyDescriptor> found(cx, *desc);
        link.owner = ownerOf(core, found);
    }
    if (!chain.links.empty()) {
        if (link.owner < 0) {
            link.owner = running;
        } else if (running >= 0 && running != link.owner) {
            link.installer = running;
        }
    }
    const Link& last = chain.links.empty() ? link : chain.links.back();
    if (link.owner >= 0 && chain.links.size() > 1 && last.owner == link.owner &&
        last.installer == link.installer) {
        // The same plugin again: its newest value over what its first replaced.
        chain.links.back() = std::move(link);
    } else {
        push(chain, std::move(link), hook);
    }
    const Link& noted = chain.links.back();
    // What an accessor of a plugin's gives and is given is noted, for it
    // to give way if the plugin is turned off.
    if (noted.kind == Link::Kind::Accessor && noted.owner >= 0) {
        JS::RootedObject getter(cx, noted.getter->get());
        JS::RootedObject setter(cx, noted.setter->get());
        core->watchAccessor(getter, setter);
    }
    const int off = offPlugin(noted);
    if (off >= 0 && !giveBackLink(core, hook, chain.links.size() - 1))
        failed.emplace_back(off, std::string("Zerv.plugins.") + NAMES[hook]);
}

int JsPluginHooks::offPlugin(const Link& link) const {
    if (link.owner >= 0 && _isOff(link.owner)) return link.owner;
    if (link.installer >= 0 && _isOff(link.installer)) return link.installer;
    return -1;
}

void JsPluginHooks::push(Chain& chain, Link link, size_t hook) {
    // The manager's own at the bottom is never forgotten; links of no plugin
    // (put in place by code of no plugin's file) are bounded as one owner.
    const int owner = link.owner;
    const auto ofOwner = [owner](const Link& entry) { return entry.owner == owner; };
    const auto above = chain.links.empty() ? chain.links.end() : chain.links.begin() + 1;
    if (static_cast<size_t>(std::count_if(above, chain.links.end(), ofOwner)) >= MAX_LINKS_PER_PLUGIN) {
        chain.links.erase(std::find_if(above, chain.links.end(), ofOwner));
        if (!chain.toldFull) {
            chain.toldFull = true;
            const std::string who = owner >= 0 ? "plugin " + std::to_string(owner) : "code of no plugin";
            engine::Log::warning(
                "Zerv.plugins.%s: %s put more than %zu functions in its place between others'; "
                "the oldest of them is forgotten (it will not give way if its plugin is turned "
                "off)",
                NAMES[hook], who.c_str(), MAX_LINKS_PER_PLUGIN);
        }
    }
    chain.links.push_back(std::move(link));
}

int JsPluginHooks::ownerOf(engine::ScriptingCore* core, JS::Handle<JS::PropertyDescriptor> desc) const {
    JSContext* cx = core->getGlobalContext();
    if (desc.isDataDescriptor()) {
        JS::RootedValue value(cx, desc.value());
        return ownerOfCallable(core, value);
    }
    // Read from the rooted descriptor each time: a look may collect.
    for (const bool getter : {true, false}) {
        JSObject* accessor = getter ? (desc.hasGetter() ? desc.getter() : nullptr)
                                    : (desc.hasSetter() ? desc.setter() : nullptr);
        if (!accessor) continue;
        JS::RootedValue value(cx, JS::ObjectValue(*accessor));
        const int owner = ownerOfCallable(core, value);
        if (owner >= 0) return owner;
    }
    return -1;
}

std::vector<std::string> JsPluginHooks::giveBack(engine::ScriptingCore* core, int plugin) {
    std::vector<std::string> failed;
    JSContext* cx = core ? core->getGlobalContext() : nullptr;
    if (!cx) return failed;
    JSAutoRealm realm(cx, core->getGlobalObject());
    std::optional<JS::AutoSaveExceptionState> saved;
    if (JS_IsExceptionPending(cx)) saved.emplace(cx);
    // What is in place now, as the call running leaves it.
    for (const auto& [owner, hook] : look(core, core->runningOwner())) {
        if (owner == plugin) failed.push_back(hook);
    }
    if (!isLooking()) return failed;
    for (size_t index = 0; index < PLACES; ++index) {
        const Place& place = _places[index];
        if (place.placed && place.placed->owner == plugin && !givePlaceBack(core, index) &&
            std::find(failed.begin(), failed.end(), PLACE_NAMES[index]) == failed.end())
            failed.emplace_back(PLACE_NAMES[index]);
    }
    for (size_t hook = 0; hook < NAMES.size(); ++hook) {
        Chain& chain = _chains[hook];
        bool given = true;
        for (size_t index = chain.links.size(); index-- > 0;) {
            const Link& link = chain.links[index];
            if ((link.owner == plugin || link.installer == plugin) && !giveBackLink(core, hook, index))
                given = false;
        }
        const std::string name = std::string("Zerv.plugins.") + NAMES[hook];
        if (!given && std::find(failed.begin(), failed.end(), name) == failed.end()) failed.push_back(name);
    }
    return failed;
}

bool JsPluginHooks::giveBackLink(engine::ScriptingCore* core, size_t hook, size_t index) {
    std::vector<Link>& links = _chains[hook].links;
    if (links[index].stuck) return false;
    const bool top = index + 1 == links.size();
    if (index == 0) {
        // Nothing below: as the manager had it, no hook of its own.
        if (!top || !restore(core->getGlobalContext(), hook, Link())) {
            links[index].stuck = true;
            return false;
        }
        links.front() = Link();
        return true;
    }
    // Whoever holds its value (a wrapper above it, a plugin) reaches the
    // link below through it; on top, nothing of the chain holds it, and
    // what was assigned through an accessor's setter (a wrapper another
    // plugin put over it) takes its place.
    std::optional<Link> assigned;
    const bool passed = links[index].kind == Link::Kind::Accessor
                            ? passOnAccessor(core, hook, links[index], links[index - 1], assigned)
                            : passOn(core, hook, links[index], links[index - 1]);
    if (top) {
        if (!restore(core->getGlobalContext(), hook, assigned ? *assigned : links[index - 1])) {
            links[index].stuck = true;
            return false;
        }
        if (assigned) {
            links.back() = std::move(*assigned);
        } else {
            links.pop_back();
        }
        return true;
    }
    if (!passed) {
        links[index].stuck = true;
        return false;
    }
    links.erase(links.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool JsPluginHooks::passOnAccessor(engine::ScriptingCore* core, size_t hook, const Link& link,
                                   const Link& below, std::optional<Link>& assigned) const {
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject getter(cx, link.getter->get());
    JS::RootedObject setter(cx, link.setter->get());
    JS::RootedValueVector given(cx);
    JS::RootedValue value(cx);
    if (!core->seenThrough(getter, setter, &given, &value)) return false;
    JS::RootedObject target(cx, functionOf(core, hook, below));
    JS::RootedObject self(cx, managerNoted());
    const int off = offPlugin(link);
    bool passed = true;
    JS::RootedValue function(cx);
    JS::RootedObject object(cx);
    for (size_t i = 0; i < given.length(); ++i) {
        function = given[i];
        // What it gave of another's (a wrapper put over it) runs on.
        if (!function.isObject() || ownerOfCallable(core, function) != off) continue;
        object = &function.toObject();
        passed = target && self && core->giveWay(object, target, self, true) && passed;
    }
    const int owner = ownerOfCallable(core, value);
    if (value.isObject() && JS::IsCallable(&value.toObject()) && owner >= 0 && !_isOff(owner)) {
        Link put;
        put.kind = Link::Kind::Data;
        put.value = std::make_unique<engine::ScriptHeapValue>(value);
        put.attributes = JSPROP_ENUMERATE;
        put.owner = owner;
        assigned = std::move(put);
    }
    if (getter) core->letGo(getter);
    if (setter) core->letGo(setter);
    return passed;
}

JSObject* JsPluginHooks::functionOf(engine::ScriptingCore* core, size_t hook, const Link& link) const {
    if (link.kind == Link::Kind::Data) return link.callable();
    // An accessor's function is known only by running its getter.
    if (link.kind == Link::Kind::Accessor || !managerNoted()) return nullptr;
    // No own hook: the manager's prototype's, where it is a data property.
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject manager(cx, managerNoted());
    JS::RootedObject prototype(cx);
    Descriptor desc(cx);
    JS::RootedObject holder(cx);
    if (!JS_GetPrototype(cx, manager, &prototype) || !prototype ||
        !JS_GetPropertyDescriptorById(cx, prototype, _ids[FIRST_HOOK_ID + hook]->handle(), &desc, &holder)) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    if (desc.isNothing() || !desc->isDataDescriptor() || !desc->value().isObject()) return nullptr;
    JSObject* function = &desc->value().toObject();
    return JS::IsCallable(function) ? function : nullptr;
}

bool JsPluginHooks::passOn(engine::ScriptingCore* core, size_t hook, const Link& link,
                           const Link& below) const {
    if (link.kind == Link::Kind::Absent) return true;
    // What its getter gave those above it is not known.
    if (link.kind == Link::Kind::Accessor) return false;
    if (!link.value->get().isObject()) return true;
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject target(cx, functionOf(core, hook, below));
    if (!target || !managerNoted()) return false;
    JS::RootedObject value(cx, &link.value->get().toObject());
    JS::RootedObject self(cx, managerNoted());
    return core->giveWay(value, target, self, true);
}

bool JsPluginHooks::restore(JSContext* cx, size_t hook, const Link& below) const {
    if (!managerNoted()) return false;
    JS::RootedObject manager(cx, managerNoted());
    JS::RootedId id(cx, _ids[FIRST_HOOK_ID + hook]->get());
    JS::ObjectOpResult result;
    bool ok = false;
    switch (below.kind) {
        case Link::Kind::Absent:
            ok = JS_DeletePropertyById(cx, manager, id, result);
            break;
        case Link::Kind::Data: {
            JS::Rooted<JS::PropertyDescriptor> desc(
                cx, JS::PropertyDescriptor::Data(below.value->get(), below.attributes));
            ok = JS_DefinePropertyById(cx, manager, id, desc, result);
            break;
        }
        case Link::Kind::Accessor: {
            JS::Rooted<JS::PropertyDescriptor> desc(
                cx,
                JS::PropertyDescriptor::Accessor(below.getter->get(), below.setter->get(), below.attributes));
            ok = JS_DefinePropertyById(cx, manager, id, desc, result);
            break;
        }
    }
    if (!ok) JS_ClearPendingException(cx);
    return ok && result.ok();
}

JsPluginHooks::Found JsPluginHooks::resolve(engine::ScriptingCore* core, const char* name,
                                            JS::MutableHandleValue plugins, JS::MutableHandleValue function) {
    const auto named = std::find_if(NAMES.begin(), NAMES.end(),
                                    [name](const char* hook) { return std::strcmp(hook, name) == 0; });
    if (named == NAMES.end() || !isLooking()) return Found::NotLooked;
    // A live plugin's own in the manager's place is called through.
    if (isPlacedOver()) return Found::NotLooked;
    const size_t hook = static_cast<size_t>(named - NAMES.begin());
    const std::vector<Link>& links = _chains[hook].links;
    if (links.empty()) return Found::NotLooked;
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject manager(cx, managerNoted());
    plugins.setObject(*manager);
    JS::RootedId id(cx, _ids[FIRST_HOOK_ID + hook]->get());
    // From the place of a plugin turned off that could not give way, the
    // calls go below it: what stands above it may lead into it.
    const auto stuck = std::find_if(links.begin(), links.end(), [](const Link& link) { return link.stuck; });
    size_t index = stuck == links.end() ? links.size() - 1 : static_cast<size_t>(stuck - links.begin());
    const auto off = [this](const Link& link) { return offPlugin(link) >= 0; };
    while (index > 0 && off(links[index])) --index;
    if (off(links[index])) return Found::Missing;
    const Link& link = links[index];
    bool ok = true;
    if (index + 1 == links.size()) {
        // In place: as the manager's property is got.
        ok = JS_GetPropertyById(cx, manager, id, function);
    } else if (link.kind == Link::Kind::Data) {
        function.set(link.value->get());
    } else if (link.kind == Link::Kind::Accessor) {
        JS::RootedValue getter(
            cx, link.getter->get() ? JS::ObjectValue(*link.getter->get()) : JS::UndefinedValue());
        function.setUndefined();
        if (getter.isObject()) ok = JS::Call(cx, plugins, getter, JS::HandleValueArray::empty(), function);
    } else {
        // No own hook: the manager's prototype's, if any.
        JS::RootedObject prototype(cx);
        function.setUndefined();
        ok = JS_GetPrototype(cx, manager, &prototype);
        if (ok && prototype) ok = JS_ForwardGetPropertyTo(cx, prototype, id, plugins, function);
    }
    if (!ok) {
        core->reportPendingException();
        return Found::Missing;
    }
    return function.isObject() && JS::IsCallable(&function.toObject()) ? Found::Function : Found::Missing;
}
