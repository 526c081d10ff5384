#include "datacontrol.h"

#include <algorithm>
#include <cstring>

#include <wayland-client.h>

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace {

// The generated names of one protocol, so that one implementation serves
// both: the two protocols have the same requests and events in the same
// order, only the prefix differs.
#define SNIPPERHOLD_DATA_CONTROL_NAMES(Traits, prefix, managerVersion)                                     \
    struct Traits {                                                                                        \
        using Manager = prefix##_manager_v1;                                                               \
        using Device = prefix##_device_v1;                                                                 \
        using SourceObject = prefix##_source_v1;                                                           \
        using OfferObject = prefix##_offer_v1;                                                             \
        using DeviceListener = prefix##_device_v1_listener;                                                \
        using SourceListener = prefix##_source_v1_listener;                                                \
        using OfferListener = prefix##_offer_v1_listener;                                                  \
        static constexpr const char* name = #prefix "_manager_v1";                                         \
        static constexpr std::uint32_t highestVersion = managerVersion;                                    \
        static const wl_interface* managerInterface() { return &prefix##_manager_v1_interface; }          \
        static Device* getDevice(Manager* m, wl_seat* s) { return prefix##_manager_v1_get_data_device(m, s); } \
        static SourceObject* createSource(Manager* m) { return prefix##_manager_v1_create_data_source(m); } \
        static void destroyManager(Manager* m) { prefix##_manager_v1_destroy(m); }                       \
        static void addDeviceListener(Device* d, const DeviceListener* l, void* data)                      \
        {                                                                                                  \
            prefix##_device_v1_add_listener(d, l, data);                                                   \
        }                                                                                                  \
        static void setSelection(Device* d, SourceObject* s) { prefix##_device_v1_set_selection(d, s); }  \
        static void destroyDevice(Device* d) { prefix##_device_v1_destroy(d); }                           \
        static void addSourceListener(SourceObject* s, const SourceListener* l, void* data)                \
        {                                                                                                  \
            prefix##_source_v1_add_listener(s, l, data);                                                   \
        }                                                                                                  \
        static void offer(SourceObject* s, const char* mime) { prefix##_source_v1_offer(s, mime); }       \
        static void destroySource(SourceObject* s) { prefix##_source_v1_destroy(s); }                     \
        static void addOfferListener(OfferObject* o, const OfferListener* l, void* data)                   \
        {                                                                                                  \
            prefix##_offer_v1_add_listener(o, l, data);                                                    \
        }                                                                                                  \
        static void receive(OfferObject* o, const char* mime, int fd) { prefix##_offer_v1_receive(o, mime, fd); } \
        static void destroyOffer(OfferObject* o) { prefix##_offer_v1_destroy(o); }                        \
    };

SNIPPERHOLD_DATA_CONTROL_NAMES(ExtNames, ext_data_control, 1)
SNIPPERHOLD_DATA_CONTROL_NAMES(WlrNames, zwlr_data_control, 2)
#undef SNIPPERHOLD_DATA_CONTROL_NAMES

template <class P>
class DataControlOf final : public DataControl {
public:
    explicit DataControlOf(typename P::Manager* manager) : m_manager(manager) {}
    ~DataControlOf() override
    {
        if (m_device)
            P::destroyDevice(m_device);
        P::destroyManager(m_manager);
    }

    const char* protocol() const override { return P::name; }

    void watch(wl_seat* seat, Handlers handlers) override
    {
        m_handlers = std::move(handlers);
        m_device = P::getDevice(m_manager, seat);
        P::addDeviceListener(m_device, &deviceListener, this);
    }

    void receive(Offer offer, const QByteArray& mimeType, int fd) override
    {
        P::receive(static_cast<typename P::OfferObject*>(offer), mimeType.constData(), fd);
    }
    void destroyOffer(Offer offer) override { P::destroyOffer(static_cast<typename P::OfferObject*>(offer)); }

    Source setSelection(const QList<QByteArray>& mimeTypes) override
    {
        typename P::SourceObject* source = P::createSource(m_manager);
        P::addSourceListener(source, &sourceListener, this);
        for (const QByteArray& mime : mimeTypes)
            P::offer(source, mime.constData());
        P::setSelection(m_device, source);
        return source;
    }
    void destroySource(Source source) override { P::destroySource(static_cast<typename P::SourceObject*>(source)); }

private:
    static DataControlOf* self(void* data) { return static_cast<DataControlOf*>(data); }

    static constexpr typename P::OfferListener offerListener{
        .offer = [](void* data, typename P::OfferObject* offer, const char* mime) {
            self(data)->m_handlers.offerHas(offer, QByteArray(mime));
        },
    };
    static constexpr typename P::DeviceListener deviceListener{
        .data_offer =
            [](void* data, typename P::Device*, typename P::OfferObject* offer) {
                P::addOfferListener(offer, &offerListener, data);
                self(data)->m_handlers.offerMade(offer);
            },
        .selection = [](void* data, typename P::Device*,
                        typename P::OfferObject* offer) { self(data)->m_handlers.selection(offer); },
        // The seat went: no more selections come; the connection stays.
        .finished = [](void*, typename P::Device*) {},
        .primary_selection = [](void* data, typename P::Device*,
                                typename P::OfferObject* offer) { self(data)->m_handlers.primarySelection(offer); },
    };
    static constexpr typename P::SourceListener sourceListener{
        .send = [](void* data, typename P::SourceObject* source, const char* mime,
                   int32_t fd) { self(data)->m_handlers.sendRequested(source, QByteArray(mime), fd); },
        .cancelled = [](void* data, typename P::SourceObject* source) { self(data)->m_handlers.cancelled(source); },
    };

    typename P::Manager* m_manager;
    typename P::Device* m_device = nullptr;
    Handlers m_handlers;
};

} // namespace

int dataControlPreference(const char* interface)
{
    if (std::strcmp(interface, ExtNames::name) == 0)
        return 2;
    if (std::strcmp(interface, WlrNames::name) == 0)
        return 1;
    return 0;
}

std::unique_ptr<DataControl> DataControl::bindIfOffered(wl_registry* registry, std::uint32_t name,
                                                        const char* interface, std::uint32_t version)
{
    auto bind = [&]<class P>(P) -> std::unique_ptr<DataControl> {
        auto* manager = static_cast<typename P::Manager*>(
            wl_registry_bind(registry, name, P::managerInterface(), std::min(version, P::highestVersion)));
        return std::make_unique<DataControlOf<P>>(manager);
    };
    if (std::strcmp(interface, ExtNames::name) == 0)
        return bind(ExtNames{});
    if (std::strcmp(interface, WlrNames::name) == 0)
        return bind(WlrNames{});
    return nullptr;
}
