% A recursion without end that is no last call: the local stack fills, and the run is
% aborted with the same report consulted and compiled.
:- module(prog_overflow).
:- public down/1.
down(X) :-
    down(f(X)),
    end(X).
end(_).
