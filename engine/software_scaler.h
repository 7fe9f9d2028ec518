#pragma once
// Which scaler the core's software renderer uses, by how much the picture shrinks. zimg, the core's
// default, turns every source pixel into a float before its Lanczos filter: where a large picture is drawn
// small (a 4K file in a window) that first step costs more than all the drawing. swscale's area averaging
// (a box as wide as the scale) reads the source once, but converts every output pixel at full chroma, which
// costs more than zimg where the picture is drawn near its size or larger (full screen). So: area averaging
// where the picture shrinks by four or more, zimg otherwise; both are at least as sharp as bilinear.
// The source's size comes from the core's observed display size, on the UI thread; the choice is made on
// the drawing thread before each draw and written to the core's options without waiting (the renderer reads
// them again at its next frame).

#include <QSize>
#include <atomic>

struct MpvLibrary;
struct mpv_handle;
struct mpv_event;

class SoftwareScaler {
  public:
    enum class Kind { Zimg, Area };
    // For a picture of `source` pixels fitted into `target`. Near the threshold `current` stays, so that a
    // window resized across it does not switch back and forth.
    static Kind pick(QSize source, QSize target, Kind current);

    // UI thread: observes the display size; take() is given every property change, true if it was ours.
    void observe(const MpvLibrary& lib, mpv_handle* core);
    bool take(const mpv_event& event);
    // Drawing thread, before each draw into `target` pixels; never waits for the core.
    void follow(const MpvLibrary& lib, mpv_handle* core, QSize target);

  private:
    std::atomic<int> width_{0};
    std::atomic<int> height_{0};
    Kind current_ = Kind::Zimg; // the core's own default; drawing thread only
};
