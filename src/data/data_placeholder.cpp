// The borehole data model library.
