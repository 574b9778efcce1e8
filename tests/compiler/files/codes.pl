% Atoms whose names the C text of a module must carry unchanged: codes from 128 up,
% a trigraph, a code below blank, a functor's name.
:- module(codes).
:- public c/2.
c(pound, '\xa3\').
c(trigraph, '??/').
c(wide, '\x3042\').
c(low, '\x1\').
c(functor, 'a\xe9\'(x)).
