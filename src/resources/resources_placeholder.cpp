// The drawing resources library.
