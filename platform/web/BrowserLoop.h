// The message loop in a web page: the browser calls one pass per animation
// frame, and the page takes over when the form is closed.
#pragma once

class TForm;
class TDXTimer;

// Hands the loop to the browser and does not return to the caller (the
// form and the timer must outlive it).
[[noreturn]] void RunBrowserLoop(TForm& form, TDXTimer& timer);
