% A program saved in a memory image by images.cases.
p(hello).
p(world).
:- setval(k, kept).
