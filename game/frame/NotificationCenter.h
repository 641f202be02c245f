#pragma once

#include "engine/scene/Component.h"
#include "game/frame/LocalMessageType.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

namespace message_detail {

// The parameter list of a callable that names its parameters (a lambda, a function, std::function);
// none for a generic lambda.
template <typename F, typename = void> struct CallArgs {};
template <typename F>
struct CallArgs<F, std::void_t<decltype(&F::operator())>> : CallArgs<decltype(&F::operator())> {};
template <typename R, typename... A> struct CallArgs<R (*)(A...)> { using type = std::tuple<A...>; };
template <typename C, typename R, typename... A> struct CallArgs<R (C::*)(A...)> {
    using type = std::tuple<A...>;
};
template <typename C, typename R, typename... A> struct CallArgs<R (C::*)(A...) const> {
    using type = std::tuple<A...>;
};
template <typename C, typename R, typename... A> struct CallArgs<R (C::*)(A...) noexcept> {
    using type = std::tuple<A...>;
};
template <typename C, typename R, typename... A> struct CallArgs<R (C::*)(A...) const noexcept> {
    using type = std::tuple<A...>;
};

// A parameter of type A reads a payload P: it is P or const P&, never a type P would convert to.
template <typename A, typename P>
inline constexpr bool readsPayload = std::is_same_v<std::remove_cvref_t<A>, P> &&
                                     (!std::is_reference_v<A> ||
                                      (std::is_lvalue_reference_v<A> &&
                                       std::is_const_v<std::remove_reference_t<A>>));

using Sender = const void*;
template <typename A> inline constexpr bool readsSender = readsPayload<A, Sender>;

// The parameter lists that fit payload P: (), (payload), (payload, sender); (sender) when P is void.
template <typename Args, typename P> struct FitsPayload : std::false_type {};
template <typename P> struct FitsPayload<std::tuple<>, P> : std::true_type {};
template <typename A, typename P>
struct FitsPayload<std::tuple<A>, P>
    : std::bool_constant<std::is_void_v<P> ? readsSender<A> : readsPayload<A, P>> {};
template <typename A, typename S, typename P>
struct FitsPayload<std::tuple<A, S>, P>
    : std::bool_constant<!std::is_void_v<P> && readsPayload<A, P> && readsSender<S>> {};

template <typename F, typename P, typename = void> struct HandlerFits : std::false_type {};
template <typename F, typename P>
struct HandlerFits<F, P, std::void_t<typename CallArgs<F>::type>>
    : FitsPayload<typename CallArgs<F>::type, P> {};

} // namespace message_detail

// A callback for message Id: it takes the payload as the id's own type (by value or const
// reference), optionally followed by the sender (const void*), or takes nothing it does not read.
template <typename F, LocalMessageType Id>
concept MessageHandler = message_detail::HandlerFits<std::decay_t<F>, MessagePayload<Id>>::value;

class EventSystem;

// The message hub: any object posts an id with its payload, and every callback registered for that
// id runs at once, in registration order, inside the post. Ids and payload types come from
// SC_LOCAL_MESSAGES; a callback is handed the payload as that type.
class NotificationCenter : public engine::Component {
public:
    static NotificationCenter* self;

    NotificationCenter();
    ~NotificationCenter() override;

    // Duplicates are allowed: the same receiver and callback registered twice are called twice.
    template <LocalMessageType Id, MessageHandler<Id> F> void AddObserver(const void* receiver, F callback) {
        Observe(receiver, MessageId(Id), Untyped<Id>(std::move(callback)));
    }
    // Removes the first registration of `receiver` for the id; nothing when there is none.
    void RemoveObserver(const void* receiver, int64_t msgID);
    void RemoveObserver(const void* receiver, LocalMessageType msgID) {
        RemoveObserver(receiver, MessageId(msgID));
    }
    // Delivers to every registration present when its turn comes, those added during the delivery
    // included; removing one during the delivery never makes the walk miss the next. The payload is
    // lent to the callbacks for the delivery only.
    template <LocalMessageType Id, PayloadOf<Id> T>
    void Post(const T& payload, const void* sender = nullptr) {
        Deliver(MessageId(Id), &payload, sender);
    }
    template <LocalMessageType Id>
    requires PayloadLessMessage<Id>
    void Post(const void* sender = nullptr) { Deliver(MessageId(Id), nullptr, sender); }
    void DestroyManager();

    // Live registrations for an id (cleared ones awaiting removal are not counted).
    size_t ObserverCount(int64_t msgID) const;

private:
    friend class EventSystem; // posts each dispatched event, payload as it came

    // A registration's callback, handed the payload as the id's type by the typed AddObserver.
    using Callback = std::function<void(const void* payload, const void* sender)>;

    struct ObserverDelegate {
        const void* receiver = nullptr;
        int64_t msgID = 0;
        std::shared_ptr<const Callback> callBack;

        bool Cleared() const { return receiver == nullptr && callBack == nullptr; }
    };
    struct ObserverList {
        std::vector<ObserverDelegate> entries;
        int delivering = 0; // nesting depth of deliveries walking this list
    };

    template <LocalMessageType Id, typename F> static Callback Untyped(F callback) {
        using P = MessagePayload<Id>;
        constexpr size_t arity = std::tuple_size_v<typename message_detail::CallArgs<std::decay_t<F>>::type>;
        return [f = std::move(callback)](const void* payload, const void* sender) mutable {
            (void)payload;
            (void)sender;
            if constexpr (arity == 0) {
                f();
            } else if constexpr (std::is_void_v<P>) {
                f(sender);
            } else if constexpr (arity == 1) {
                f(*static_cast<const P*>(payload));
            } else {
                f(*static_cast<const P*>(payload), sender);
            }
        };
    }
    void Observe(const void* receiver, int64_t msgID, Callback callback);
    // `payload` points at a value of the id's payload type (null for a payload-less id).
    void Deliver(int64_t msgID, const void* payload, const void* sender);
    static void Compact(ObserverList& list);

    std::unordered_map<int64_t, std::shared_ptr<ObserverList>> dic;
};

} // namespace game
