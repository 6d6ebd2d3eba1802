#pragma once
// What only the browser build needs, in one place (on the desktop these do nothing): the page
// runs the frame loop, the phone's back key reaches the game as Escape, and big files that are
// not needed at start (music) are fetched from the site the first time they are asked for.
#include <functional>
#include <string>

namespace engine {

namespace Browser {

// True in the browser build.
bool Active();
// Hands the frame loop to the page: `frame` runs once per animation frame until it returns
// false. Does not return in the browser (the page owns the loop); false on the desktop.
bool RunMainLoop(std::function<bool()> frame);
// Tells the page the first frame is on screen (Module.firstFrameMs, one console line).
void FirstFrameShown();
// Fetches `url` (relative to the page) into the file system at `file`, then calls done(true);
// done(false) after one log line when it cannot be had. Desktop: done(false) at once, silently.
void Fetch(const std::string& url, const std::string& file, std::function<void(bool)> done);

} // namespace Browser

} // namespace engine
