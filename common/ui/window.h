#pragma once
// What the programs' windows need beyond the core: twips at the screen's DPI, a wait with
// a window disabled, and raising a window.

class QRect;
class QWidget;

namespace platform {

// Twips: 1440 per inch at the screen's logical DPI (15 per pixel at 96 DPI).
double twipsPerPixel();
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

// platform::DelayNms with `window` disabled for the duration of the wait.
void DelayNmsDisabled(int ms, QWidget* window);

// Raises `w` above the other windows. `stayOnTop` keeps it there (the helper programs);
// otherwise it is raised once (the main program after a started program ends).
void bringToFront(QWidget* w, bool stayOnTop);

// A program's main window for the programs it starts: their boxes open over it, not at a
// corner of the screen. publishOwner records the frame of `w` in this process's
// environment (which a started program inherits); ownerGeometry is that frame as the
// started program sees it (an empty rectangle when none was published).
inline constexpr const char* kOwnerGeometryEnv = "RADIO_OWNER_GEOMETRY";
void publishOwner(const QWidget* w);
QRect ownerGeometry();

} // namespace platform
