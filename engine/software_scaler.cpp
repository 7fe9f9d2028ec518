#include "engine/software_scaler.h"

#include "engine/mpv_library.h"
#include "engine/reply_ids.h"

#include <algorithm>

namespace {
// Source pixels per drawn pixel (each way) from which area averaging is used, and below which zimg is
// again. Measured into a 553x239 area, area averaging cost 1.12-1.25x zimg's at 2.3, the same at 3.5,
// 0.96x at 4.6 and 0.88-0.94x at 6.9 (2160p).
constexpr double kAreaFrom = 4.0;
constexpr double kZimgBelow = 3.5;
} // namespace

SoftwareScaler::Kind SoftwareScaler::pick(QSize source, QSize target, Kind current) {
    if (source.isEmpty() || target.isEmpty())
        return current;
    // The smaller of the two ratios: whether the picture keeps its shape in the target or is stretched to
    // it, it shrinks by at least that much both ways.
    const double shrink =
        std::min(double(source.width()) / target.width(), double(source.height()) / target.height());
    if (shrink >= kAreaFrom)
        return Kind::Area;
    if (shrink < kZimgBelow)
        return Kind::Zimg;
    return current;
}

void SoftwareScaler::observe(const MpvLibrary& lib, mpv_handle* core) {
    lib.observe_property(core, replyId::kVideoWidth, "dwidth", MPV_FORMAT_INT64);
    lib.observe_property(core, replyId::kVideoHeight, "dheight", MPV_FORMAT_INT64);
}

bool SoftwareScaler::take(const mpv_event& event) {
    const bool width = event.reply_userdata == replyId::kVideoWidth;
    if (event.event_id != MPV_EVENT_PROPERTY_CHANGE ||
        (!width && event.reply_userdata != replyId::kVideoHeight))
        return false;
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    int64_t value = 0; // none while nothing is shown
    if (property->format == MPV_FORMAT_INT64 && property->data)
        value = std::clamp<int64_t>(*static_cast<const int64_t*>(property->data), 0, 1 << 20);
    (width ? width_ : height_) = int(value);
    return true;
}

void SoftwareScaler::follow(const MpvLibrary& lib, mpv_handle* core, QSize target) {
    const Kind wanted = pick(QSize(width_, height_), target, current_);
    if (wanted == current_)
        return;
    current_ = wanted;
    const auto set = [&](const char* name, const char* value) {
        lib.set_property_async(core, 0, name, MPV_FORMAT_STRING, &value);
    };
    // swscale's scaler is set before zimg is let go of, and put back after it is taken up again, so that no
    // frame in between is drawn with the wrong one. bicubic is swscale's default, for what zimg cannot do.
    if (wanted == Kind::Area) {
        set("sws-scaler", "area");
        set("sws-allow-zimg", "no");
    } else {
        set("sws-allow-zimg", "yes");
        set("sws-scaler", "bicubic");
    }
}
