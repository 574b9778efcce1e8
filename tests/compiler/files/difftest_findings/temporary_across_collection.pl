% Compiled (compact), t((f(1) = x, y), R) answers R = none when the stack collector runs
% at the check after nonvar/1 (ORV_GC_EVERY=1), where consulted code answers R = 1. The
% clause's code builds f(V) into a temporary (_1) before it matches the head, and
% builds (f(V) = _) from that temporary after the call of nonvar/1; a collection at the
% margin check after that call moves f(V), and the temporary, which no collection
% sees, still points at the old place.
% Query: t((f(1) = x, y), R), with ORV_GC_EVERY=1.
:- module(temporary_across_collection).
:- public t/2.
t((E, _), R) :-
    nonvar(E),
    E = (f(V) = _),
    R = V.
t(_, none).
