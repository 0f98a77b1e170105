vs_2_0
// The rivers' reflecting surface. Inputs: the position, the opacity in the colour's alpha, the
// wave coordinates and the three columns of the surface's tangent rotation. c0 to c3 hold
// world x view x projection and c4 to c7 the world matrix, both transposed; c10 the eye, c30 a
// shift of the waves (zero) and c31 (sin t, cos t, 0, 1) of the wave time t.
void main()
{
    vec4 position = vec4(POSITION.xyz, 1.0);
    oPos = vec4(dot(position, c[0]), dot(position, c[1]), dot(position, c[2]),
                dot(position, c[3]));
    vec3 world = vec3(dot(position, c[4]), dot(position, c[5]), dot(position, c[6]));
    oD0 = COLOR0;
    // Two layers of waves drift on circles against each other, so their crests never repeat.
    oT0 = vec4(TEXCOORD0.xy + 0.05 * c[31].xy + c[30].xy, 0.0, 1.0);
    oT4 = vec4(TEXCOORD0.yx * 1.7 + 0.04 * vec2(c[31].y, -c[31].x) + c[30].xy, 0.0, 1.0);
    oT1 = vec4(TEXCOORD1.xyz, 0.0);
    oT2 = vec4(TEXCOORD2.xyz, 0.0);
    oT3 = vec4(TEXCOORD3.xyz, 0.0);
    // From the eye to the surface.
    oT5 = vec4(world - c[10].xyz, 0.0);
}
