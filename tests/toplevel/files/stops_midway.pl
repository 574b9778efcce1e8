% A file whose reading stops at its directive when stop/0 aborts; a(3) and a(4) follow.
a(1).
a(2).
:- stop.
a(3).
a(4).
