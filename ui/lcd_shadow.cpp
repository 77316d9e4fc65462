// The shown screen: the shell's display shadow behind one lock, display
// memory handed over at each key wait, the bytes drawn straight onto the
// shown screen, and the graphics cursor and busy mark.
#include "ui/lcd_shadow.h"

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "ui/lcd.h"
#include "ui/setup.h"

namespace {

// Guards g_shadow and g_frame; the counters, flags, hook and cursor fields are atomics and are
// used without it.
std::mutex g_lock;
// Holds the complement of each shown byte, so the 0xFF fill reads back as an all-zero screen. For
// example, ShellSetLcdByte(0, 0, 0x81) stores 0x7E and ShellGetLcdByte(0, 0) gives 0x81 again.
std::array<u8, kLcdShadowBytes> g_shadow = [] {
  std::array<u8, kLcdShadowBytes> a{};
  a.fill(0xFF);
  return a;
}();
// Raw display memory, not complemented, as copied by the last ShellUpdateDisplay or ShellBlankLcd
// that ran unfrozen.
std::array<u8, kLcdShadowBytes> g_frame{};
// Raised on each shadow change, so a reader can compare ShellDisplaySerial values to tell whether
// anything new was drawn.
std::atomic<u32> g_serial{0};
std::atomic<u8> g_key_state{0};
std::atomic<bool> g_frozen{false};
std::atomic<ShellDisplayHook> g_hook{nullptr};
std::atomic<u32> g_graph_word{0};
std::atomic<i32> g_graph_x{0};
std::atomic<i32> g_graph_y{0};

// The serial is raised before the hook runs, so a hook that reads ShellDisplaySerial already sees
// the new value.
void Notify(i32 mode) {
  g_serial.fetch_add(1, std::memory_order_release);
  ShellDisplayHook hook = g_hook.load(std::memory_order_acquire);
  if (hook) hook(mode);
}

// The shadow holds 16 bytes per row and 64 rows, indexed 16 * y + x; for example, (2, 3) is byte
// 50.
bool InScreen(i32 x, i32 y) { return x >= 0 && x < 16 && y >= 0 && y < 64; }

}  // namespace

u8 ShellGetLcdByte(i32 x, i32 y) {
  if (!InScreen(x, y)) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  return static_cast<u8>(~g_shadow[16 * y + x]);
}

// Unlike the calls that go through Notify, this raises the serial but never calls the hook.
void ShellSetLcdByte(i32 x, i32 y, u8 b) {
  if (!InScreen(x, y)) return;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_shadow[16 * y + x] = static_cast<u8>(~b);
  }
  g_serial.fetch_add(1, std::memory_order_release);
}

// While frozen, only the copy of display memory is skipped; the modifier is still stored and the
// hook still gets 0.
void ShellUpdateDisplay() {
  if (!g_frozen.load(std::memory_order_acquire)) {
    const u8 *vram = LcdVramAddress();
    std::lock_guard<std::mutex> hold(g_lock);
    std::memcpy(g_frame.data(), vram, kLcdShadowBytes);
    for (int i = 0; i < kLcdShadowBytes; ++i) g_shadow[i] = static_cast<u8>(~vram[i]);
  }
  g_key_state.store(SetupGetItem(kSetupKeyModifier), std::memory_order_release);
  Notify(0);
}

// The frame still receives display memory, but the shadow is filled with 0xFF so it reads as
// blank; the hook gets 1.
void ShellBlankLcd() {
  if (!g_frozen.load(std::memory_order_acquire)) {
    const u8 *vram = LcdVramAddress();
    std::lock_guard<std::mutex> hold(g_lock);
    std::memcpy(g_frame.data(), vram, kLcdShadowBytes);
    g_shadow.fill(0xFF);
  }
  Notify(1);
}

// While frozen nothing is notified. Mode 1 blanks the shadow and notifies 1; any other mode keeps
// the shadow and notifies 0.
void ShellRedrawLcd(i32 mode) {
  if (g_frozen.load(std::memory_order_acquire)) return;
  if (mode == 1) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_shadow.fill(0xFF);
  }
  Notify(mode == 1 ? 1 : 0);
}

// Works on the low four bits of byte 15 in rows 0 to 3, whatever the freeze flag. Because the
// shadow is complemented, on clears the stored bits so they read as 0x0F, and off reads them as 0.
void ShellShowBusyIndicator(i32 on) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    for (int y = 0; y < 4; ++y) {
      u8 &b = g_shadow[16 * y + 15];
      b = on ? static_cast<u8>(b & 0xF0) : static_cast<u8>(b | 0x0F);
    }
  }
  Notify(0);
}

// Clamps to 0..127 and 0..63, so (200, -5) becomes (127, 0), and returns what LcdLocate gives for
// the clamped place.
i32 ShellSetGraphCursor(i32 x, i32 y) {
  x = x < 0 ? 0 : (x > 127 ? 127 : x);
  y = y < 0 ? 0 : (y > 63 ? 63 : y);
  g_graph_x.store(x, std::memory_order_relaxed);
  g_graph_y.store(y, std::memory_order_relaxed);
  g_graph_word.store(1, std::memory_order_release);
  i32 r = LcdLocate(x, y);
  LcdSetCursorFlash(1);
  return r;
}

u32 ShellGetGraphCursorWord() { return g_graph_word.load(std::memory_order_acquire); }

void ShellSetGraphCursorWord(u32 word) { g_graph_word.store(word, std::memory_order_release); }

void ShellGetGraphCursorPos(i32 *x, i32 *y) {
  *x = g_graph_x.load(std::memory_order_relaxed);
  *y = g_graph_y.load(std::memory_order_relaxed);
}

void ShellSetDisplayFreeze(bool frozen) { g_frozen.store(frozen, std::memory_order_release); }

bool ShellDisplayFrozen() { return g_frozen.load(std::memory_order_acquire); }

void ShellCopyShadow(u8 out[kLcdShadowBytes]) {
  std::lock_guard<std::mutex> hold(g_lock);
  std::memcpy(out, g_shadow.data(), kLcdShadowBytes);
}

void ShellCopyHandedFrame(u8 out[kLcdShadowBytes]) {
  std::lock_guard<std::mutex> hold(g_lock);
  std::memcpy(out, g_frame.data(), kLcdShadowBytes);
}

// Bytes are stored as given, that is, in complemented form. The count is clipped at the shadow's
// end, and the serial is not raised.
void ShellWriteShadow(i32 offset, const u8 *bytes, i32 count) {
  if (offset < 0 || count <= 0 || offset >= kLcdShadowBytes) return;
  if (count > kLcdShadowBytes - offset) count = kLcdShadowBytes - offset;
  std::lock_guard<std::mutex> hold(g_lock);
  std::memcpy(g_shadow.data() + offset, bytes, static_cast<size_t>(count));
}

// Blanks the shadow and raises the serial without calling the hook.
void ShellResetShadow() {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_shadow.fill(0xFF);
  }
  g_serial.fetch_add(1, std::memory_order_release);
}

u32 ShellDisplaySerial() { return g_serial.load(std::memory_order_acquire); }

u8 ShellHandedKeyState() { return g_key_state.load(std::memory_order_acquire); }

const char *ShellKeyStateText(u8 modifier) {
  switch (modifier) {
    case 1: return "<SHIFT>";
    case 2: return "<CLIP>";
    case 4: return "<ALPHA>";
    case 132: return "<ALPHA-LOCK>";
    case 8: return "<small-ALPHA>";
    case 136: return "<small-ALPHA-LOCK>";
    default: return "";
  }
}

void ShellSetDisplayHook(ShellDisplayHook hook) { g_hook.store(hook, std::memory_order_release); }
