% parser.pl: a parser over difference lists with many facts: sentences of a small
% English grammar are parsed into trees, each word looked up in a lexicon of some two
% hundred facts; the parse of every sentence is counted by its nodes.
bench_name(parser).
bench_count(16000).
bench_once(Ns) :-
    ps_sentences(Ss),
    ps_parse_all(Ss, Ns).
bench_expect([24, 24, none, 8, 35, 31, none]).

ps_sentences([
    [the, old, man, saw, a, dog, in, the, park],
    [every, small, cat, that, chased, the, bird, ate, a, fish],
    [the, tall, woman, gave, the, child, a, red, ball, with, a, bell],
    [john, likes, mary],
    [a, big, dog, that, bit, the, man, who, owned, the, cat, slept, in, the, house],
    [the, quick, brown, fox, jumped, over, the, lazy, dog, near, a, river],
    [the, man, dog, saw]]).

ps_parse_all([], []).
ps_parse_all([S|Ss], [N|Ns]) :-
    (   ps_sentence(T, S, [])
    ->  ps_nodes(T, 0, N)
    ;   N = none
    ),
    ps_parse_all(Ss, Ns).

% The grammar, as difference-list predicates.
ps_sentence(s(NP, VP), S0, S) :-
    ps_noun_phrase(NP, S0, S1),
    ps_verb_phrase(VP, S1, S).

ps_noun_phrase(np(N), S0, S) :-
    ps_word(name, N, S0, S).
ps_noun_phrase(np(D, N, R), S0, S) :-
    ps_word(det, D, S0, S1),
    ps_adjectives_noun(N, S1, S2),
    ps_relative(R, S2, S).

ps_adjectives_noun(n(N), S0, S) :-
    ps_word(noun, N, S0, S).
ps_adjectives_noun(a(A, N), S0, S) :-
    ps_word(adj, A, S0, S1),
    ps_adjectives_noun(N, S1, S).

ps_relative(rel(V), [W|S0], S) :-
    ps_word(rel, W, [W], []),
    ps_verb_phrase(V, S0, S).
ps_relative(none, S, S).

ps_verb_phrase(vp(V, NP, PP), S0, S) :-
    ps_word(verb, V, S0, S1),
    ps_noun_phrase(NP, S1, S2),
    ps_prepositions(PP, S2, S).
ps_verb_phrase(vp(V, NP1, NP2), S0, S) :-
    ps_word(verb3, V, S0, S1),
    ps_noun_phrase(NP1, S1, S2),
    ps_noun_phrase(NP2, S2, S).
ps_verb_phrase(vp(V, PP), S0, S) :-
    ps_word(iverb, V, S0, S1),
    ps_prepositions(PP, S1, S).
ps_verb_phrase(vp(V, PP), S0, S) :-
    ps_word(pverb, V, S0, S1),
    ps_prepositions(PP, S1, S).

ps_prepositions([P|Ps], S0, S) :-
    ps_word(prep, W, S0, S1),
    ps_noun_phrase(NP, S1, S2),
    P = pp(W, NP),
    ps_prepositions(Ps, S2, S).
ps_prepositions([], S, S).

ps_word(Class, W, [W|S], S) :-
    ps_lex(W, Class).

ps_nodes(T, N0, N) :-
    (   compound(T)
    ->  functor(T, _, A),
        N1 is N0 + 1,
        ps_nodes_args(A, T, N1, N)
    ;   N is N0 + 1
    ).

ps_nodes_args(0, _, N, N) :-
    !.
ps_nodes_args(I, T, N0, N) :-
    arg(I, T, X),
    ps_nodes(X, N0, N1),
    I1 is I - 1,
    ps_nodes_args(I1, T, N1, N).

% The lexicon: many facts, the words of each class in no particular order.
ps_lex(word35, noun).
ps_lex(fox, noun).
ps_lex(ann, name).
ps_lex(road, noun).
ps_lex(heavy, adj).
ps_lex(word14, adj).
ps_lex(ran, iverb).
ps_lex(that_det, det).
ps_lex(waited, iverb).
ps_lex(found, verb).
ps_lex(word7, verb3).
ps_lex(carried, verb).
ps_lex(looked, pverb).
ps_lex(table, noun).
ps_lex(bag, noun).
ps_lex(fish, noun).
ps_lex(word19, pverb).
ps_lex(word76, verb).
ps_lex(quick, adj).
ps_lex(sue, name).
ps_lex(word71, name).
ps_lex(word74, adj).
ps_lex(small, adj).
ps_lex(word51, name).
ps_lex(at, prep).
ps_lex(by, prep).
ps_lex(word4, adj).
ps_lex(chased, verb).
ps_lex(word43, prep).
ps_lex(sat, iverb).
ps_lex(that, rel).
ps_lex(word11, name).
ps_lex(long, adj).
ps_lex(word5, noun).
ps_lex(on, prep).
ps_lex(word12, rel).
ps_lex(hill, noun).
ps_lex(jumped, verb).
ps_lex(car, noun).
ps_lex(word21, name).
ps_lex(bit, verb).
ps_lex(river, noun).
ps_lex(stayed, pverb).
ps_lex(word2, rel).
ps_lex(with, prep).
ps_lex(from, prep).
ps_lex(word1, name).
ps_lex(showed, verb3).
ps_lex(man, noun).
ps_lex(word47, verb3).
ps_lex(word59, pverb).
ps_lex(box, noun).
ps_lex(woman, noun).
ps_lex(met, verb).
ps_lex(word30, det).
ps_lex(a, det).
ps_lex(which, rel).
ps_lex(word58, iverb).
ps_lex(word49, pverb).
ps_lex(cold, adj).
ps_lex(word72, rel).
ps_lex(in, prep).
ps_lex(word69, pverb).
ps_lex(door, noun).
ps_lex(likes, verb).
ps_lex(liked, verb).
ps_lex(word50, det).
ps_lex(offered, verb3).
ps_lex(word26, verb).
ps_lex(word44, adj).
ps_lex(word33, prep).
ps_lex(held, verb).
ps_lex(word62, rel).
ps_lex(word60, det).
ps_lex(word68, iverb).
ps_lex(child, noun).
ps_lex(lent, verb3).
ps_lex(word57, verb3).
ps_lex(paul, name).
ps_lex(short, adj).
ps_lex(word45, noun).
ps_lex(dark, adj).
ps_lex(brought, verb3).
ps_lex(jumped, pverb).
ps_lex(word73, prep).
ps_lex(word22, rel).
ps_lex(cried, iverb).
ps_lex(went, pverb).
ps_lex(over, prep).
ps_lex(read, verb).
ps_lex(word8, iverb).
ps_lex(cup, noun).
ps_lex(bill, name).
ps_lex(word38, iverb).
ps_lex(the, det).
ps_lex(green, adj).
ps_lex(no, det).
ps_lex(into, prep).
ps_lex(tree, noun).
ps_lex(big, adj).
ps_lex(city, noun).
ps_lex(young, adj).
ps_lex(window, noun).
ps_lex(watched, verb).
ps_lex(light, adj).
ps_lex(word27, verb3).
ps_lex(wrote, verb).
ps_lex(shoe, noun).
ps_lex(word23, prep).
ps_lex(this, det).
ps_lex(tom, name).
ps_lex(word34, adj).
ps_lex(park, noun).
ps_lex(word20, det).
ps_lex(word9, pverb).
ps_lex(brown, adj).
ps_lex(every, det).
ps_lex(who, rel).
ps_lex(laughed, iverb).
ps_lex(dog, noun).
ps_lex(my, det).
ps_lex(sent, verb3).
ps_lex(bright, adj).
ps_lex(mary, name).
ps_lex(house, noun).
ps_lex(saw, verb).
ps_lex(word36, verb).
ps_lex(word0, det).
ps_lex(word46, verb).
ps_lex(old, adj).
ps_lex(boat, noun).
ps_lex(word54, adj).
ps_lex(cat, noun).
ps_lex(under, prep).
ps_lex(ate, verb).
ps_lex(sad, adj).
ps_lex(garden, noun).
ps_lex(word41, name).
ps_lex(owned, verb).
ps_lex(word52, rel).
ps_lex(told, verb3).
ps_lex(word13, prep).
ps_lex(took, verb).
ps_lex(sold, verb).
ps_lex(word6, verb).
ps_lex(handed, verb3).
ps_lex(word42, rel).
ps_lex(walked, iverb).
ps_lex(word63, prep).
ps_lex(bird, noun).
ps_lex(word3, prep).
ps_lex(word66, verb).
ps_lex(your, det).
ps_lex(near, prep).
ps_lex(kept, verb).
ps_lex(red, adj).
ps_lex(stood, iverb).
ps_lex(word24, adj).
ps_lex(word55, noun).
ps_lex(slept, iverb).
ps_lex(word48, iverb).
ps_lex(word29, pverb).
ps_lex(word56, verb).
ps_lex(chair, noun).
ps_lex(each, det).
ps_lex(hat, noun).
ps_lex(john, name).
ps_lex(word75, noun).
ps_lex(happy, adj).
ps_lex(word67, verb3).
ps_lex(word65, noun).
ps_lex(bought, verb).
ps_lex(word10, det).
ps_lex(word53, prep).
ps_lex(word39, pverb).
ps_lex(word61, name).
ps_lex(lazy, adj).
ps_lex(word40, det).
ps_lex(gave, verb3).
ps_lex(word70, det).
ps_lex(word17, verb3).
ps_lex(word15, noun).
ps_lex(word64, adj).
ps_lex(warm, adj).
ps_lex(ball, noun).
ps_lex(word18, iverb).
ps_lex(book, noun).
ps_lex(came, pverb).
ps_lex(some, det).
ps_lex(word32, rel).
ps_lex(kate, name).
ps_lex(word25, noun).
ps_lex(word37, verb3).
ps_lex(lived, pverb).
ps_lex(word31, name).
ps_lex(made, verb).
ps_lex(tall, adj).
ps_lex(word16, verb).
ps_lex(word28, iverb).
ps_lex(bell, noun).
