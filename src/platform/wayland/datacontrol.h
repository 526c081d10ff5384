#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>

struct wl_registry;
struct wl_seat;

// A data-control protocol bound on a Wayland connection: watching and setting
// the clipboard (the "selection") without the keyboard focus. Two protocols
// with the same shape exist: ext-data-control-v1 (the standard one) and
// wlr-data-control-unstable-v1 (the wlroots one, which KWin also offered
// before it took up the standard). Offers and sources are passed around as
// opaque handles; every call belongs to the connection's thread.
class DataControl {
public:
    using Offer = void*;
    using Source = void*;

    struct Handlers {
        // A new offer and, one by one, the MIME types it has.
        std::function<void(Offer)> offerMade;
        std::function<void(Offer, const QByteArray& mimeType)> offerHas;
        // The clipboard now holds `offer` (null: nothing); older offers are
        // of no more use and are destroyed by their taker.
        std::function<void(Offer)> selection;
        // The same for the primary selection (middle-click pasting).
        std::function<void(Offer)> primarySelection;
        // Someone reads `mimeType` of our source; the data goes to `fd`,
        // which the handler then owns.
        std::function<void(Source, const QByteArray& mimeType, int fd)> sendRequested;
        // Our source is no longer the clipboard's.
        std::function<void(Source)> cancelled;
    };

    virtual ~DataControl() = default;

    // Binds the protocol's manager when the registry names it as `interface`
    // at `version`; null otherwise.
    static std::unique_ptr<DataControl> bindIfOffered(wl_registry* registry, std::uint32_t name,
                                                      const char* interface, std::uint32_t version);
    // The protocol's name, for the log.
    virtual const char* protocol() const = 0;
    // Starts watching the seat's clipboard.
    virtual void watch(wl_seat* seat, Handlers handlers) = 0;

    virtual void receive(Offer offer, const QByteArray& mimeType, int fd) = 0;
    virtual void destroyOffer(Offer offer) = 0;
    // A source offering `mimeTypes`, made the clipboard's.
    virtual Source setSelection(const QList<QByteArray>& mimeTypes) = 0;
    virtual void destroySource(Source source) = 0;
};

// Which of the two a registry global is, in the order of preference; 0 for
// neither.
int dataControlPreference(const char* interface);
