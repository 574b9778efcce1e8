% Stand-ins for the loader builtins in module stubs: while stubs is current, the module
% commands reach these, which show what they are given. '$cc' also shows the C source;
% '$cc' fails for ./bad.c and '$load' for the libraries fail.
:- module(stubs).
'$tmp'(orvT).
'$cc'('./bad.c') :-
    !,
    write(cc_fails),
    nl,
    fail.
'$cc'(F) :-
    write(cc(F)),
    nl,
    see(F),
    show_text,
    seen.
'$load'(_, _, fail) :-
    !,
    write(load_fails),
    nl,
    fail.
'$load'(X, _, L) :-
    text(X, A),
    write(load([A], L)),
    nl.
'$link'(O, X, L) :-
    text(X, A),
    write(link(O, [A], L)),
    nl.
'$unload'(F) :-
    write(unload(F)),
    nl.
'$unload' :-
    write(unload),
    nl.

text(X, X) :-
    atom(X),
    !.
text(X, A) :-
    name(A, X).

show_text :-
    get0(C),
    C > 0,
    !,
    put(C),
    show_text.
show_text.
