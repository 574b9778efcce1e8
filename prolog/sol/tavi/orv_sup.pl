% orv_sup.pl: the module orv_sup, which serves a Java development environment: one
% query at a time with its answers, lists of modules, predicates and history entries,
% the all-solutions callback to a Java object, the report of Java exceptions, and the
% output hooks the engine calls while system cell 27 holds '*'. Everything it shows goes
% to static methods of tormel/orv/OrvIDE through javaMethod/3.

% What the development environment calls; the rest is the module's own.
:- public
    taviFindAll/3, taviException/1, tavi_eval/2, tavi_eval_string/1,
    tavi_eval_toplevel/1, tavi_evalp/2, tavi_nl/0, tavi_put/1, tavi_display/1,
    tavi_putstr/1, tavi_dir/1, tavi_modules/1, tavi_module/1, tavi_preds/1,
    tavi_pred/1, tavi_history/1, tavi_dynamic_button/2.

% ---- all solutions to a Java object ----

% taviFindAll(Obj, NameText, Args): success(Args) to Obj once per solution of the goal
% named by NameText with the arguments Args, until Obj answers 0; then fail, once.
taviFindAll(Obj, NameText, Args) :-
    name(N, NameText),
    G =.. [N|Args],
    call(G),
    javaMethod(Obj, success(Args), R),
    R == 0,
    !,
    javaMethod(Obj, fail, _).
taviFindAll(Obj, _, _) :-
    javaMethod(Obj, fail, _).

% ---- Java exceptions ----

% taviException(Msg): run by the bridge for a Java exception met by a call from Prolog:
% shows its text and raises error class 201.
taviException(Msg) :-
    display(Msg),
    ttynl,
    signal_error(201, 0, taviException).

% ---- evaluation in the environment ----

% tavi_eval(Text, _): hands a text (an atom or a code list) to the environment's exec.
tavi_eval(Text, _) :-
    (   atom(Text)
    ;   Text = [C|_],
        integer(C)
    ),
    !,
    tavi_eval_string(Text).

tavi_eval_string(Text) :-
    javaMethod('tormel/orv/OrvIDE', exec(Text), _).

% ---- one query ----

% tavi_eval_toplevel(Text): a query typed in the environment: the prompt and the text,
% then the answers, or "no". An abort while the goal runs is caught, and the query ends
% as a failure does.
tavi_eval_toplevel(Text) :-
    tavi_nl,
    call('$pm'('?- ')),
    tavi_putstr(Text),
    tavi_nl,
    tavi_encode(Text, Goal, Vars),
    call('$sh'(Goal, Vars)),
    catch(abort, (tavi_evalp(Goal, Vars), Answered = yes)),
    Answered == yes,
    !,
    '$dbc'(101).
tavi_eval_toplevel(_) :-
    '$dbc'(101),
    tavi_nl,
    tavi_display(no),
    tavi_nl.

% tavi_encode(Text, Goal, Vars): the query with its escapes replaced, read as a goal
% and its variable table.
tavi_encode(Text, Goal, Vars) :-
    tavi_escape(Text, Escaped),
    encode(Escaped, Goal, Vars),
    !.
tavi_encode(_, _, _) :-
    tavi_putstr('Syntax error'),
    tavi_nl,
    fail.

% tavi_escape(In, Out): each backslash and the code after it become one code.
tavi_escape([92, C|T], [D|T2]) :-
    !,
    escape(C, D),
    tavi_escape(T, T2).
tavi_escape([C|T], [C|T2]) :-
    !,
    tavi_escape(T, T2).
tavi_escape([], []).

escape(110, 10) :-
    !.
escape(116, 9) :-
    !.
escape(98, 8) :-
    !.
escape(97, 7) :-
    !.
escape(114, 13) :-
    !.
escape(118, 11) :-
    !.
escape(102, 12) :-
    !.
escape(120, 0) :-
    !.
escape(C, C) :-
    !.

% tavi_evalp(Goal, Vars): a history recall ;(N), or the goal with its answers.
tavi_evalp(Goal, Vars) :-
    functor(Goal, ';', 1),
    '$hr'(Goal, _, Vars),
    !.
tavi_evalp(Goal, Vars) :-
    '$nest'(1),
    '$dbc'(100),
    call(Goal),
    print_result(Vars).

% print_result(Vars): each binding on its own line, then "Try next?": 0 ends the query,
% any other answer shows ";" and fails into the goal for its next solution.
print_result(Vars) :-
    functor(Vars, _, N),
    N > 0,
    !,
    '$uv'(Vars),
    '$fr'(I, 1, N, 2),
    arg(I, Vars, Value),
    J is I + 1,
    arg(J, Vars, Name),
    tavi_nl,
    tavi_display(Name),
    tavi_display(' = '),
    tavi_display(Value),
    J >= N,
    javaMethod('tormel/orv/OrvIDE', ask('Try next?'), R),
    (   R == 0,
        tavi_nl
    ;   tavi_display(';'),
        fail
    ),
    !.
print_result(_) :-
    tavi_nl,
    tavi_display(yes),
    tavi_nl.

% ---- output hooks ----

tavi_nl :-
    ttynl.

tavi_put(C) :-
    javaMethod('tormel/orv/OrvIDE', display([C]), _).

tavi_display(Term) :-
    encode(Text, Term),
    javaMethod('tormel/orv/OrvIDE', display(Text), _).

tavi_putstr(Text) :-
    javaMethod('tormel/orv/OrvIDE', display(Text), _).

% tavi_dynamic_button(Buttons, Answer): the environment chooses a button; the answer is
% echoed as one character and a new line.
tavi_dynamic_button(Buttons, Answer) :-
    javaMethod('tormel/orv/OrvIDE', dynamicButton(Buttons), Answer),
    tavi_put(Answer),
    tavi_nl.

% ---- lists for the environment ----

tavi_dir(Names) :-
    dir('.', _, Names).

% tavi_modules(L): the modules the user made, without the system's own.
tavi_modules(L) :-
    bagof(M, tavi_module(M), L),
    !.
tavi_modules([]).

tavi_module(M) :-
    call(current_module(M)),
    M \= '_orv',
    M \= jni_interface,
    M \= orv_sup,
    M \= tavi_aux.

% tavi_preds(L): the texts Name/Arity of the visible predicates.
tavi_preds(L) :-
    bagof(P, tavi_pred(P), L),
    !.
tavi_preds([]).

tavi_pred(Text) :-
    current_predicate(_, Head),
    functor(Head, Name, Arity),
    encode(Text, Name/Arity).

% tavi_history(L): the texts of the history's queries, their variables by name.
tavi_history(L) :-
    H is '$ii',
    bagof(T, V^G^N^('$gh'(H, G, V, N), '$uv'(V), encode(T, G)), L),
    !.
tavi_history([]).
