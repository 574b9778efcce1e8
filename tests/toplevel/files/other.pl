% Read only when a program reads it: its clause must not be consulted.
o(1).
